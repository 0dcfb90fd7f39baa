// The layout exchange document: export the arrangement with home-relative paths,
// import one from this or another machine and reconcile it with what is installed.
#include "model/LauncherModel.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonDepth.h"
#include "catalog/LaunchItemJson.h"
#include "catalog/LayoutReconciler.h"
#include "catalog/Timestamp.h"
#include "localization/L.h"
#include "platform/Clock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using nlohmann::json;

constexpr std::string_view formatTag = "tilewarden-layout";
// Documents written before the program was renamed.
constexpr std::string_view earlierFormatTag = "vantorelle-layout";
constexpr long long formatVersion = 1;

const AnimationCurve importSpring = AnimationCurve::spring(0.4, 0.85, 0);

// The exchange document as it is read.
struct LayoutFile {
    std::string format;
    long long version = 0;
    Timestamp exportedAt;
    long long columns = 0;
    long long rows = 0;
    Layout items;
};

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

// An integer member; a number with a fraction, or one beyond the integer range, is not one.
std::optional<long long> integerMember(const json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<long long>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) != number || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    return std::nullopt;
}

const json* member(const json& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Every member is required; anything unexpected makes the whole document unreadable.
std::optional<LayoutFile> decode(std::string_view bytes)
{
    if (json_depth::exceeds(bytes))
        return std::nullopt;
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    const json* columns = member(document, "columns");
    const json* exportedAt = member(document, "exportedAt");
    const json* format = member(document, "format");
    const json* items = member(document, "items");
    const json* rows = member(document, "rows");
    const json* version = member(document, "version");
    if (!columns || !exportedAt || !format || !items || !rows || !version)
        return std::nullopt;

    LayoutFile file;
    const auto columnCount = integerMember(*columns);
    const auto rowCount = integerMember(*rows);
    const auto versionNumber = integerMember(*version);
    if (!columnCount || !rowCount || !versionNumber || !format->is_string() || !exportedAt->is_string())
        return std::nullopt;
    const auto date = timestamp::parseIso8601(exportedAt->get_ref<const std::string&>());
    if (!date)
        return std::nullopt;
    auto layout = launch_item_json::readLayout(*items);
    if (!layout)
        return std::nullopt;

    file.format = format->get<std::string>();
    file.version = *versionNumber;
    file.exportedAt = *date;
    file.columns = *columnCount;
    file.rows = *rowCount;
    file.items = std::move(layout).value();
    return file;
}

} // namespace

Expected<std::string> LauncherModel::exportLayoutData() const
{
    const Home home(m_env.homeFolder ? m_env.homeFolder() : std::string());
    const Layout portable = rewritePaths(m_items, [&](const std::string& path) { return homeRelative(path, home); });

    // nlohmann's objects keep their members sorted by name, at every depth.
    json document;
    document["format"] = formatTag;
    document["version"] = formatVersion;
    document["exportedAt"] = timestamp::iso8601(m_env.clock.now());
    document["columns"] = m_columns;
    document["rows"] = m_rows;
    document["items"] = launch_item_json::write(portable);
    try {
        return document.dump(2);
    } catch (const json::exception& error) {
        // A path that is not valid UTF-8 cannot be written as JSON text.
        return Error {error.what()};
    }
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

std::optional<Error> LauncherModel::importLayout(std::string_view bytes)
{
    std::optional<LayoutFile> file;
    try {
        file = decode(bytes);
    } catch (const json::exception&) {
        file.reset();
    }
    if (!file || (file->format != formatTag && file->format != earlierFormatTag))
        return Error {L::invalidLayoutFile()};

    // From here on the import cannot fail.
    cancelGesture();
    setMergeTargetID(std::nullopt);
    setOpenFolderID(std::nullopt);
    setSearchText({});

    const Home home(m_env.homeFolder ? m_env.homeFolder() : std::string());
    const Layout expanded = rewritePaths(std::move(file->items), [&](const std::string& path) {
        return expandTilde(path, home);
    });
    // The applications this machine already knows; no new scan is made.
    std::vector<AppInfo> installed;
    installed.reserve(m_apps.size());
    for (const auto& [path, app] : m_apps)
        installed.push_back(app);
    std::sort(installed.begin(), installed.end(), [](const AppInfo& a, const AppInfo& b) { return a.path < b.path; });
    Layout reconciled = LayoutReconciler::reconcile(expanded, installed, L::otherApps());

    withAnimation(importSpring, [&] {
        setColumns(file->columns); // brought within the grid's bounds there
        setRows(file->rows);
        setItems(std::move(reconciled));
    });
    m_missingApps.clear();
    saveMissingApps(m_missingApps);
    save();
    goToPage(0);
    return std::nullopt;
}
