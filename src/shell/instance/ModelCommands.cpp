#include "shell/instance/ModelCommands.h"

#include "localization/L.h"
#include "model/LauncherModel.h"
#include "shell/startup/AppIcons.h"

namespace model_commands {

std::optional<instance_protocol::Reply> run(LauncherModel& model, const instance_protocol::Request& request)
{
    if (request.command == "export") {
        auto document = model.exportLayoutData();
        if (!document)
            return instance_protocol::Reply {1, L::exportFailed() + ": " + document.error().description, {}};
        return instance_protocol::Reply {0, {}, std::move(document).value()};
    }
    if (request.command == "import") {
        if (const auto imported = model.importLayout(request.data); !imported)
            return instance_protocol::Reply {1, L::importFailed() + ": " + imported.error().description, {}};
        return instance_protocol::Reply {};
    }
    if (request.command == "restore-backup") {
        if (const auto restored = model.restoreBackup(request.data); !restored)
            return instance_protocol::Reply {1, L::restoreFailed() + ": " + restored.error().description, {}};
        return instance_protocol::Reply {};
    }
    if (request.command == "rescan") {
        // As the "Refresh App List" command: fresh icons, then a scan. The scan runs here
        // and now, so that the answer can tell whether what it changed was saved.
        app_icons::removeImages();
        if (const auto rescanned = model.refreshAppsNow(); !rescanned)
            return instance_protocol::Reply {1, L::rescanFailed() + ": " + rescanned.error().description, {}};
        return instance_protocol::Reply {};
    }
    return std::nullopt;
}

} // namespace model_commands
