#include "catalog/LayoutStore.h"

#include "catalog/AppScanner.h"
#include "catalog/AtomicFile.h"
#include "catalog/ImmediateFileWriter.h"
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
    m_writer = m_options.writer;
    if (m_writer == nullptr) {
        m_ownWriter = std::make_shared<ImmediateFileWriter>(m_options.writeFile, m_options.removeFile);
        m_writer = m_ownWriter.get();
    }
}

LayoutStore LayoutStore::standard(FileWriter* writer)
{
    return LayoutStore({
        .supportDirectory = xdg::dataHome() + "/Tilewarden",
        .mode = AppScanner::isDemo() ? Mode::demo : Mode::normal,
        .writer = writer,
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

void LayoutStore::save(const Layout& items, Completion done)
{
    const auto refuse = [&](const std::string& why) {
        if (done)
            done(refusal(why));
    };
    auto bytes = layout_files::encodeLayout(items);
    if (!bytes)
        return refuse("cannot encode the layout");
    if (m_unreadLayoutInPlace) {
        if (exists(layoutPath()))
            return refuse(layoutFileName() + " could not be read and is kept as it is");
        m_unreadLayoutInPlace = false; // removed by hand meanwhile: nothing left to protect
    }
    if (m_damagedLayoutInPlace) {
        if (!setDamagedLayoutAside())
            return refuse(layoutFileName() + " is damaged and could not be set aside");
        m_damagedLayoutInPlace = false;
    }
    m_writer->write(layoutPath(), std::move(*bytes), std::move(done));
}

namespace {

// Hands a save to `start` with a completion that keeps its result, and waits for it.
atomic_file::WriteResult waitFor(FileWriter& writer, const std::function<void(FileWriter::Completion)>& start)
{
    auto result = std::make_shared<std::optional<atomic_file::WriteResult>>();
    start([result](const atomic_file::WriteResult& written) { *result = written; });
    if (!*result)
        (void)writer.settle(std::chrono::hours(1));
    if (!*result)
        return atomic_file::WriteError {{"not written"}};
    return **result;
}

} // namespace

atomic_file::WriteResult LayoutStore::saveAndWait(const Layout& items)
{
    return waitFor(*m_writer, [&](Completion done) { save(items, std::move(done)); });
}

Layout LayoutStore::loadLayout()
{
    using Status = atomic_file::Content::Status;
    const std::string path = layoutPath();
    // What the writer has still to write is what the file is about to hold; it was
    // encoded from a layout, so it decodes.
    if (const auto pending = m_writer->pendingContent(path)) {
        if (!*pending)
            return {};
        return layout_files::decodeLayout(**pending).value_or(Layout {});
    }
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
    const std::string path = missingAppsPath();
    std::optional<std::string> bytes;
    if (const auto pending = m_writer->pendingContent(path))
        bytes = *pending;
    else
        bytes = atomic_file::read(path);
    if (!bytes)
        return {};
    return layout_files::decodeMissingApps(*bytes).value_or(LayoutReconciler::MissingApps {});
}

void LayoutStore::saveMissingApps(const LayoutReconciler::MissingApps& missing, Completion done) const
{
    std::string path = missingAppsPath();
    if (missing.empty())
        return m_writer->remove(std::move(path), std::move(done), layoutPath());
    auto bytes = layout_files::encodeMissingApps(missing);
    if (!bytes) {
        if (done)
            done(refusal("cannot encode the missing applications"));
        return;
    }
    m_writer->write(std::move(path), std::move(*bytes), std::move(done), layoutPath());
}

atomic_file::WriteResult LayoutStore::saveMissingAppsAndWait(const LayoutReconciler::MissingApps& missing) const
{
    return waitFor(*m_writer, [&](Completion done) { saveMissingApps(missing, std::move(done)); });
}
