#include "shell/instance/ModelCommands.h"

#include "localization/L.h"
#include "model/LauncherModel.h"
#include "shell/startup/AppIcons.h"

namespace model_commands {

namespace {

// How long a command waits for its changes to reach the disk before it answers.
constexpr auto saveWait = std::chrono::seconds(30);

// The answer to a command that changes stored state: its own failure, or else whether
// what it changed was saved.
instance_protocol::Reply answer(LauncherModel& model, Expected<void> done, const std::string& failureTitle)
{
    if (done) {
        (void)model.waitForSaves(saveWait);
        done = model.layoutSaveResult();
    }
    if (!done)
        return instance_protocol::Reply {1, failureTitle + ": " + done.error().description, {}};
    return instance_protocol::Reply {};
}

} // namespace

std::optional<instance_protocol::Reply> run(LauncherModel& model, const instance_protocol::Request& request)
{
    if (request.command == "export") {
        auto document = model.exportLayoutData();
        if (!document)
            return instance_protocol::Reply {1, L::exportFailed() + ": " + document.error().description, {}};
        return instance_protocol::Reply {0, {}, std::move(document).value()};
    }
    if (request.command == "import")
        return answer(model, model.importLayout(request.data), L::importFailed());
    if (request.command == "restore-backup")
        return answer(model, model.restoreBackup(request.data), L::restoreFailed());
    if (request.command == "rescan") {
        // As the "Refresh App List" command: fresh icons, then a scan. The scan runs here
        // and now, so that the answer can tell whether what it changed was saved.
        app_icons::removeImages();
        return answer(model, model.refreshAppsNow(), L::rescanFailed());
    }
    return std::nullopt;
}

} // namespace model_commands
