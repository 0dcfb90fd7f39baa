// The layout exchange document: export the arrangement with home-relative paths,
// import one from this or another machine and reconcile it with what is installed.
#include "model/LauncherModel.h"

#include "catalog/AtomicFile.h"
#include "catalog/ExchangeDocumentJson.h"
#include "localization/L.h"
#include "model/ModelCurves.h"
#include "platform/Clock.h"

#include <cstring>

namespace {

// The home folder as given and without trailing slashes. Only the trimmed form is
// compared, so "/home/ann/" and "/home/ann" mean the same folder.
struct Home {
    std::string given;
    std::string trimmed;

    explicit Home(std::string folder) : given(std::move(folder)), trimmed(given)
    {
        while (!trimmed.empty() && trimmed.back() == '/')
            trimmed.pop_back();
    }
};

// A home at "/" (or none at all) makes nothing home-relative: every path on the
// machine would otherwise travel as if it were the user's own.
std::string homeRelative(const std::string& path, const Home& home)
{
    const std::string& prefix = home.trimmed;
    if (prefix.empty() || path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0
        || path[prefix.size()] != '/')
        return path;
    return "~" + path.substr(prefix.size());
}

// "~" and "~/…" name the current user's home. "~name" forms stay as they are: another
// user's home on this machine is not what an exported document means.
std::string expandTilde(const std::string& path, const Home& home)
{
    if (home.given.empty() || path.empty() || path.front() != '~')
        return path;
    if (path.size() == 1)
        return home.trimmed.empty() ? std::string("/") : home.trimmed;
    if (path[1] != '/')
        return path;
    return home.trimmed + path.substr(1);
}

template <class Rewrite>
Layout rewritePaths(Layout items, const Rewrite& rewrite)
{
    for (auto& item : items) {
        if (const auto* path = item.appPath()) {
            item = LaunchItem::app(rewrite(*path));
            continue;
        }
        for (auto& member : item.folderValue()->apps)
            member = rewrite(member);
    }
    return items;
}

} // namespace

Expected<std::string> LauncherModel::exportLayoutData() const
{
    const Home home(m_env.homeFolder ? m_env.homeFolder() : std::string());
    ExchangeDocument document;
    document.format = ExchangeDocument::formatTag;
    document.version = ExchangeDocument::currentVersion;
    document.exportedAt = m_env.clock.now();
    document.columns = m_settings.columns;
    document.rows = m_settings.rows;
    document.items = rewritePaths(m_layout.items, [&](const std::string& path) { return homeRelative(path, home); });
    return exchange_document_json::write(document);
}

Expected<std::string> LauncherModel::readLayoutDocument(const std::string& path)
{
    using Status = atomic_file::Content::Status;
    auto content = atomic_file::readContent(path, maxLayoutDocumentSize);
    switch (content.status) {
    case Status::read:
        return std::move(content.bytes);
    case Status::notRegularFile:
        return Error {L::importNotRegularFile()};
    case Status::tooLarge:
        return Error {L::importFileTooLarge()};
    case Status::missing:
    case Status::failed:
        break;
    }
    return Error {std::strerror(content.error)};
}

Expected<void> LauncherModel::importLayout(std::string_view bytes)
{
    const Operation operation(m_delivery, "importLayout");
    auto document = exchange_document_json::read(bytes);
    if (!document || !document->hasKnownFormat())
        return Error {L::invalidLayoutFile()};

    // From here on the import cannot fail.
    cancelGesture();
    backUpBeforeCommand();
    // After the gesture, whose end closes a drag's step: the import is a step of its own.
    const EditStep step(*this);
    setMergeTargetID(std::nullopt);
    setOpenFolderID(std::nullopt);
    setSearchText({});

    const Home home(m_env.homeFolder ? m_env.homeFolder() : std::string());
    const Layout expanded = rewritePaths(std::move(document->items), [&](const std::string& path) {
        return expandTilde(path, home);
    });
    Layout reconciled = m_layout.reconciledImport(expanded, L::otherApps());

    withAnimation(model_curves::import, [&] {
        setColumns(document->columns); // brought within the grid's bounds there
        setRows(document->rows);
        setItems(std::move(reconciled));
    });
    m_layout.missingApps.clear();
    // The memory goes only once the layout without it is saved.
    save();
    saveMissingApps();
    goToPage(0);
    return layoutSaveResult();
}
