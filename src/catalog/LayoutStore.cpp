#include "catalog/LayoutStore.h"

#include "catalog/AppScanner.h"
#include "catalog/AtomicFile.h"
#include "catalog/LayoutFiles.h"
#include "catalog/SetAside.h"
#include "platform/XdgFolders.h"

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace {

constexpr std::string_view unreadableLine = "Tilewarden: layout.json unreadable, kept as ";
constexpr std::string_view notReadLine = "Tilewarden: cannot read ";

void systemLog(const std::string& line)
{
    syslog(LOG_USER | LOG_WARNING, "%s", line.c_str());
    std::cerr << line << '\n';
}

Timestamp systemNow()
{
    return std::chrono::system_clock::now();
}

// Something under this name, even a dangling link: setting it aside must not lose it.
bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

atomic_file::WriteResult removeFile(const std::string& path)
{
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        return {};
    const int error = errno;
    return atomic_file::WriteError {{"cannot remove " + path + ": " + std::strerror(error)}, error};
}

// A save refused before anything was written: the file in place must not be replaced.
atomic_file::WriteError refusal(const std::string& why)
{
    return atomic_file::WriteError {{why}};
}

} // namespace

LayoutStore::LayoutStore(Options options)
    : m_options(std::move(options))
{
    if (!m_options.log)
        m_options.log = systemLog;
    if (!m_options.now)
        m_options.now = systemNow;
    if (!m_options.readLayoutFile)
        m_options.readLayoutFile = [](const std::string& path) { return atomic_file::readContent(path); };
    if (!m_options.writeFile)
        m_options.writeFile = atomic_file::write;
    if (!m_options.removeFile)
        m_options.removeFile = removeFile;
}

LayoutStore LayoutStore::standard()
{
    return LayoutStore({
        .supportDirectory = xdg::dataHome() + "/Tilewarden",
        .mode = AppScanner::isDemo() ? Mode::demo : Mode::normal,
    });
}

const std::string& LayoutStore::supportDirectory() const
{
    std::error_code ignored;
    std::filesystem::create_directories(m_options.supportDirectory, ignored);
    return m_options.supportDirectory;
}

std::string LayoutStore::layoutFileName() const
{
    return m_options.mode == Mode::demo ? "layout-demo.json" : "layout.json";
}

std::string LayoutStore::layoutPath() const
{
    return supportDirectory() + "/" + layoutFileName();
}

std::string LayoutStore::missingAppsPath() const
{
    return supportDirectory() + (m_options.mode == Mode::demo ? "/missing-apps-demo.json" : "/missing-apps.json");
}

LayoutBackups LayoutStore::backups() const
{
    return LayoutBackups({
        .folder = supportDirectory() + (m_options.mode == Mode::demo ? "/backups-demo" : "/backups"),
        .now = m_options.now,
    });
}

atomic_file::WriteResult LayoutStore::save(const Layout& items)
{
    const auto bytes = layout_files::encodeLayout(items);
    if (!bytes)
        return refusal("cannot encode the layout");
    if (m_unreadLayoutInPlace) {
        if (exists(layoutPath()))
            return refusal(layoutFileName() + " could not be read and is kept as it is");
        m_unreadLayoutInPlace = false; // removed by hand meanwhile: nothing left to protect
    }
    if (m_damagedLayoutInPlace) {
        if (!setDamagedLayoutAside())
            return refusal(layoutFileName() + " is damaged and could not be set aside");
        m_damagedLayoutInPlace = false;
    }
    return m_options.writeFile(layoutPath(), *bytes);
}

Layout LayoutStore::loadLayout()
{
    using Status = atomic_file::Content::Status;
    const std::string path = layoutPath();
    auto content = m_options.readLayoutFile(path);
    // Most such failures (a burst of open files, a flaky disk) are gone a moment later.
    if (content.status == Status::failed)
        content = m_options.readLayoutFile(path);
    m_unreadLayoutInPlace = false;
    switch (content.status) {
    case Status::read:
        if (auto items = layout_files::decodeLayout(content.bytes))
            return std::move(*items);
        break; // damaged
    case Status::missing:
        if (!exists(path))
            return {}; // the first run
        break; // a link to nothing: not a layout, but perhaps the user's
    case Status::notRegularFile:
    case Status::tooLarge:
        break;
    case Status::failed:
        // The file may well be fine: keep it, and keep a fresh layout from replacing it.
        m_unreadLayoutInPlace = true;
        m_options.log(std::string(notReadLine) + layoutFileName() + ": " + std::strerror(content.error));
        return {};
    }
    // Damaged, or not a file at all: it may still hold the user's arrangement, and the
    // next save would replace it.
    if (!setDamagedLayoutAside()) {
        m_damagedLayoutInPlace = true;
        m_options.log(std::string(unreadableLine) + layoutFileName());
    }
    return {};
}

bool LayoutStore::setDamagedLayoutAside()
{
    const std::string path = layoutPath();
    if (!exists(path))
        return true; // removed by hand meanwhile: nothing left to protect
    const auto name = set_aside::keep(path, supportDirectory(), "layout-unreadable-",
                                      timestamp::fileNameStamp(m_options.now()));
    if (!name)
        return false;
    m_options.log(std::string(unreadableLine) + *name);
    return true;
}

LayoutReconciler::MissingApps LayoutStore::loadMissingApps() const
{
    const auto bytes = atomic_file::read(missingAppsPath());
    if (!bytes)
        return {};
    return layout_files::decodeMissingApps(*bytes).value_or(LayoutReconciler::MissingApps {});
}

atomic_file::WriteResult LayoutStore::saveMissingApps(const LayoutReconciler::MissingApps& missing) const
{
    const std::string path = missingAppsPath();
    if (missing.empty())
        return m_options.removeFile(path);
    const auto bytes = layout_files::encodeMissingApps(missing);
    if (!bytes)
        return refusal("cannot encode the missing applications");
    return m_options.writeFile(path, *bytes);
}
