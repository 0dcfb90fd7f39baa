/*
 * Checks each reader by running one input along several paths and comparing the results. The
 * layout and missing-app entries decode the bytes in memory, write and reread them, then load the
 * same bytes through a LayoutStore; the others drive a model, a preferences store or a directory
 * scan. An entry empties its scratch folder first, and the first broken promise ends it with a
 * text. Where the input file itself cannot be written, the entry reports nothing, since no reader
 * has been tested yet.
 */
#include "fuzz/FuzzEntries.h"

#include "catalog/AppScanner.h"
#include "catalog/AtomicFile.h"
#include "catalog/DesktopEntryReader.h"
#include "catalog/JsonDepth.h"
#include "catalog/JsonPreferencesStore.h"
#include "catalog/LaunchItemJson.h"
#include "catalog/LayoutStore.h"
#include "catalog/MemoryPreferencesStore.h"
#include "catalog/MissingAppsJson.h"
#include "catalog/ScanCache.h"
#include "catalog/UnicodeText.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "support/FakePlatform.h"
#include "support/VirtualMainQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzz_entries {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every call starts from an empty scratch folder, so one input cannot prepare the
// ground for the next and a replayed input behaves as it did under the fuzzer.
void clear(const std::string& scratch)
{
    // With an error code, a folder that cannot be opened gives an end iterator, so the loop is
    // skipped instead of throwing. remove_all deletes links themselves and does not follow them.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratch, ignored))
        fs::remove_all(entry.path(), ignored);
}

// JSON as the stores accept it: nested no deeper than they allow.
std::optional<json> parse(std::string_view bytes)
{
    // The depth is checked on the raw text, before a tree exists that later recursive steps such
    // as dump() would have to walk.
    if (json_depth::exceeds(bytes))
        return std::nullopt;
    try {
        // The final `false` makes a syntax error come back as a discarded value instead of an
        // exception, so that value has to be filtered out before a reader sees it.
        json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

bool writeFile(const std::string& path, std::string_view bytes)
{
    std::error_code ignored;
    // An error here is not examined, because callers judge by the result of the write that
    // follows.
    fs::create_directories(fs::path(path).parent_path(), ignored);
    return atomic_file::write(path, bytes).hasValue();
}

// The files in `folder` whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& folder, std::string_view prefix)
{
    std::vector<std::string> found;
    std::error_code ignored;
    // Looks at direct children only, in whatever order the file system gives. A missing folder
    // yields an empty list, which keptAside() then reports as 0 files.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path().string());
    }
    return found;
}

// A damaged file must survive, byte for byte, under exactly one set-aside name.
Finding keptAside(const std::string& folder, std::string_view prefix, std::string_view bytes)
{
    const auto kept = filesStartingWith(folder, prefix);
    // The count comes first, so front() is valid below. Zero means the bytes were lost, two that
    // one damaged file was set aside twice.
    if (kept.size() != 1)
        return std::to_string(kept.size()) + " files named " + std::string(prefix) + "… after setting one aside";
    if (atomic_file::read(kept.front()) != std::string(bytes))
        return "the file set aside differs from the damaged one";
    return std::nullopt;
}

LayoutStore makeStore(const std::string& supportDirectory)
{
    LayoutStore::Options options;
    options.supportDirectory = supportDirectory;
    // Damaged files are ordinary input here, so what the store logs about them is dropped.
    options.log = [](const std::string&) { };
    // The clock stands still, so whatever the store derives from the time is the same when an
    // input is replayed.
    options.now = [] { return Timestamp {std::chrono::seconds(1'800'000'000)}; };
    return LayoutStore(std::move(options));
}

// A folder whose id an earlier folder carries gets a fresh random id on every
// read, so two reads of one file agree on everything else and on ids that are
// all distinct, but not on those fresh ids.
bool sameApartFromFreshFolderIds(const Layout& a, const Layout& b)
{
    std::set<Uuid> idsOfA;
    std::set<Uuid> idsOfB;
    // Has a side effect: each folder pair adds its ids to the two sets. They are captured by
    // reference, so copies of the lambda made by std::equal share them.
    const auto alike = [&](const LaunchItem& x, const LaunchItem& y) {
        // An app paired with a folder is settled here too, so both folderValue() results below
        // belong to folders.
        if (x.isApp() || y.isApp())
            return x == y;
        const Folder& f = *x.folderValue();
        const Folder& g = *y.folderValue();
        // insert().second is false for an id seen before, so ids A, A fail while A, B against A, C
        // pass. Putting g's id into the copy of f leaves only name and apps to differ.
        return idsOfA.insert(f.id).second && idsOfB.insert(g.id).second && Folder {g.id, f.name, f.apps} == g;
    };
    // The form with both end iterators also returns false when the layouts differ in length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), alike);
}

} // namespace

Finding layoutReader(std::string_view bytes, const std::string& scratch)
{
    clear(scratch);
    // Stays empty both for text that is not JSON and for JSON that is no layout; the store has to
    // treat the two alike further down.
    std::optional<Layout> decoded;
    if (const auto value = parse(bytes)) {
        if (auto items = launch_item_json::readLayout(*value))
            decoded = std::move(items).value();
    }
    if (decoded) {
        // Whatever was read can be written and reads back the same.
        std::string text;
        // dump() throws when a string is not valid UTF-8, which would happen if reading had cut a
        // name inside a character.
        try {
            text = launch_item_json::write(*decoded).dump();
        } catch (const json::exception& error) {
            return std::string("a layout that was read cannot be written: ") + error.what();
        }
        // Uses the same parse() as the input, so the written text must keep within the nesting
        // limit as well.
        const auto again = parse(text);
        if (!again)
            return "a written layout is not JSON";
        const auto reread = launch_item_json::readLayout(*again);
        // Ids are compared exactly here, unlike in the store check below: repeated ids were
        // already replaced while decoding, so the written text should give no reason for fresh
        // ones.
        if (!reread || reread.value() != *decoded)
            return "a layout does not survive writing and reading";
    }

    const std::string support = scratch + "/support";
    LayoutStore store = makeStore(support);
    if (!writeFile(store.layoutPath(), bytes))
        return std::nullopt; // the scratch folder is full: nothing to judge
    const Layout loaded = store.loadLayout();
    if (decoded) {
        if (!sameApartFromFreshFolderIds(loaded, *decoded))
            return "the store loaded something else than the layout decoded";
        // The bytes must stay as they are even when ids were replaced in memory: loading alone
        // does not rewrite the file.
        if (atomic_file::read(store.layoutPath()) != std::string(bytes))
            return "loading a usable layout changed its file";
        return std::nullopt;
    }
    if (!loaded.empty())
        return "the store loaded a layout from an unusable file";
    // Has to follow loadLayout(), since loading is what moves the damaged file away.
    if (auto lost = keptAside(support, "layout-unreadable-", bytes))
        return lost;
    // The next save writes a fresh file and keeps the one set aside.
    if (!store.saveAndWait({LaunchItem::app("/usr/share/applications/probe.desktop")}))
        return "saving after setting a damaged layout aside failed";
    // The count must still be one, so this catches a save that deletes the kept file as well as
    // one that sets aside another.
    return keptAside(support, "layout-unreadable-", bytes);
}

Finding missingAppsReader(std::string_view bytes, const std::string& scratch)
{
    clear(scratch);
    // Empty when the bytes hold no usable memory. Unlike a damaged layout, such a file is only
    // required to load as an empty memory; nothing is checked about keeping it.
    std::optional<LayoutReconciler::MissingApps> decoded;
    if (const auto value = parse(bytes)) {
        if (auto missing = missing_apps_json::read(*value))
            decoded = std::move(missing).value();
    }
    if (decoded) {
        std::string text;
        try {
            text = missing_apps_json::write(*decoded).dump();
        } catch (const json::exception& error) {
            return std::string("a memory that was read cannot be written: ") + error.what();
        }
        const auto again = parse(text);
        // A default Error stands for text that did not parse, so both failures end in the same
        // finding.
        const auto reread = again ? missing_apps_json::read(*again) : Expected<LayoutReconciler::MissingApps>(Error {});
        // With equal sizes, finding every decoded path in the reread map also proves that the map
        // has no extra ones.
        if (!reread || reread->size() != decoded->size())
            return "a memory does not survive writing and reading";
        for (const auto& [path, record] : *decoded) {
            // Times may drift by up to a millisecond on the way through text: a difference of 0.4
            // ms passes, 2 ms is reported. Folder id and index must match exactly.
            const auto found = reread->find(path);
            if (found == reread->end() || found->second.folderID != record.folderID
                || found->second.index != record.index
                || std::abs(timestamp::secondsSinceReferenceDate(found->second.since)
                            - timestamp::secondsSinceReferenceDate(record.since))
                    > 1e-3)
                return "a missing-app record changed on writing and reading: " + path;
        }
    }

    LayoutStore store = makeStore(scratch + "/support");
    if (!writeFile(store.missingAppsPath(), bytes))
        return std::nullopt;
    const auto loaded = store.loadMissingApps();
    // No tolerance is needed here, because both sides were decoded from the same bytes.
    if (loaded != decoded.value_or(LayoutReconciler::MissingApps {}))
        return "the store loaded another memory than the one decoded";
    return std::nullopt;
}

Finding exchangeImport(std::string_view bytes, const std::string& scratch)
{
    clear(scratch);
    const std::string home = scratch + "/home";
    std::error_code ignored;
    fs::create_directories(home, ignored);
    // Set on every call, so texts do not depend on the language of the environment.
    L::setLanguage(AppLanguage::en);

    const std::vector<AppInfo> installed {
        {"/usr/share/applications/alpha.desktop", "Alpha", std::nullopt},
        {home + "/.local/share/applications/beta.desktop", "Beta", std::nullopt},
        {"/opt/gimp/gimp.desktop", "Gimp", std::nullopt},
    };
    // Locals are destroyed in reverse order, so everything the model is given, including the
    // variables its lambdas capture by reference, must be declared before it.
    VirtualMainQueue queue;
    MemoryPreferencesStore preferences;
    ManualBackgroundRunner runner;
    LayoutStore store = makeStore(scratch + "/support");
    LauncherModel model(LauncherModelEnvironment {
        .mainQueue = queue,
        .clock = queue,
        .preferences = preferences,
        .backgroundRunner = runner,
        .layoutStore = store,
        .scan = [&] { return installed; },
        .syncIcons = [](const std::vector<AppInfo>&) { },
        .homeFolder = [&] { return home; },
    });
    const Layout before = model.items();
    // May be absent when nothing was saved yet; a rejected import must then leave it absent.
    const auto savedBefore = atomic_file::read(store.layoutPath());

    if (!model.importLayout(bytes)) {
        if (model.items() != before)
            return "a rejected document changed the layout";
        if (atomic_file::read(store.layoutPath()) != savedBefore)
            return "a rejected document changed the saved layout";
        return std::nullopt;
    }

    // Only what is installed, each exactly once, whatever the document listed.
    std::vector<std::string> paths = allPaths(model.items());
    // The order is the document's choice, so both lists are sorted before comparing. An
    // application placed twice gives four paths against three and is caught.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected;
    for (const auto& app : installed)
        expected.push_back(app.path);
    std::sort(expected.begin(), expected.end());
    if (paths != expected)
        return "an imported layout does not hold each installed application exactly once";
    // Both limits are inclusive: 3 to 12 columns and 2 to 10 rows.
    if (model.columns() < 3 || model.columns() > 12 || model.rows() < 2 || model.rows() > 10)
        return "an imported grid is outside what the launcher offers";

    // Saved as shown, and it travels on unchanged.
    const auto saved = store.loadLayout();
    // Checked before the virtual queue advances, so a save that waited for a delayed task there
    // would be reported.
    if (saved != model.items())
        return "the imported layout was not saved as shown";
    const auto exported = model.exportLayoutData();
    if (!exported)
        return "an imported layout cannot be exported: " + exported.error().description;
    // A copy, since the second import replaces the model's items.
    const Layout imported = model.items();
    if (!model.importLayout(exported.value()) || model.items() != imported)
        return "an exported layout does not import as it was";
    // Lets work scheduled for later run while the model and its store still exist, so that a crash
    // in it belongs to this input.
    queue.advance(60);
    return std::nullopt;
}

Finding preferencesReader(std::string_view bytes, const std::string& scratch)
{
    clear(scratch);
    const std::string folder = scratch + "/config";
    const std::string path = folder + "/preferences.json";
    if (!writeFile(path, bytes))
        return std::nullopt;
    const auto original = parse(bytes);
    // The top level must be an object: `[1]` is valid JSON but counts as damaged.
    const bool usable = original && original->is_object();

    {
        // The block destroys this store before the file is opened again, so the value checked
        // afterwards has to come from disk.
        JsonPreferencesStore store(path);
        // Each key is asked for as all four types, so a stored value of the wrong type meets every
        // getter. The answers do not matter, only that asking is harmless.
        for (const char* key : {"columns", "rows", "language", "background", "hotKey", "fuzzProbe", ""}) {
            (void)store.boolean(key);
            (void)store.integer(key);
            (void)store.text(key);
            (void)store.texts(key);
        }
        // The one change that forces the file to be rewritten, or replaced if it was damaged.
        store.setInteger("fuzzProbe", 42);
    }
    JsonPreferencesStore reopened(path);
    if (reopened.integer("fuzzProbe") != 42)
        return "a setting was not stored";
    if (!usable)
        return keptAside(folder, "preferences-unreadable-", bytes);

    // Every other member is kept as it was.
    auto before = *original;
    // A file that cannot be read ends in the "not JSON" finding.
    auto after = parse(atomic_file::read(path).value_or(""));
    if (!after)
        return "the rewritten preferences are not JSON";
    // The input may hold this key itself, so it is removed on both sides: {"fuzzProbe":1,"rows":4}
    // is compared as {"rows":4}.
    before.erase("fuzzProbe");
    after->erase("fuzzProbe");
    if (before != *after)
        return "rewriting the preferences changed other settings";
    return std::nullopt;
}

namespace {

// A relative path inside the tree: no empty, "." or ".." components, no NUL, not
// too long, so that the generated tree stays inside the scratch folder.
std::string tidyRelative(std::string_view text)
{
    std::string result;
    std::size_t start = 0;
    int depth = 0;
    // `<=` admits the last part; `start` then becomes size + 1 and ends the loop. Only kept parts
    // count towards the six: "/a/../b//c" becomes "a/b/c" with a depth of 3.
    while (start <= text.size() && depth < 6) {
        const auto slash = std::min(text.find('/', start), text.size());
        std::string part(text.substr(start, slash - start));
        // NULs go before the test for dots, since ".", NUL, "." turns into ".." only once the NUL
        // is gone.
        part.erase(std::remove(part.begin(), part.end(), '\0'), part.end());
        // Counts bytes, so it may cut through a multi-byte character and leave a name that is not
        // valid UTF-8.
        if (part.size() > 200)
            part.resize(200);
        if (!part.empty() && part != "." && part != "..") {
            result += (result.empty() ? "" : "/") + part;
            ++depth;
        }
        start = slash + 1;
    }
    return result;
}

// Link targets may also climb out of their folder a little, which makes loops, but
// never out of the scratch folder: entries are written through links as well.
std::string tidyTarget(std::string_view text)
{
    // Only a text that matches as a whole is let through: ".." stays, while "../x" goes to
    // tidyRelative() and becomes "x".
    for (std::string_view up : {".", "..", "../.."}) {
        if (text == up)
            return std::string(up);
    }
    return tidyRelative(text);
}

} // namespace

Finding desktopEntriesScan(std::string_view bytes, const std::string& scratch)
{
    clear(scratch);
    const std::vector<std::string> roots {scratch + "/a/applications", scratch + "/b/applications"};
    std::error_code ignored;
    for (const auto& root : roots)
        fs::create_directories(root, ignored);

    std::size_t start = 0;
    // Reads at most 64 records. Empty input still makes one, an empty file called entry0.desktop,
    // and a trailing separator adds an empty record likewise.
    for (int index = 0; start <= bytes.size() && index < 64; ++index) {
        const auto end = std::min(bytes.find('\x1e', start), bytes.size());
        std::string_view record = bytes.substr(start, end - start);
        start = end + 1;
        // Without a newline the whole record is the name and the content is empty.
        const auto newline = std::min(record.find('\n'), record.size());
        std::string_view name = record.substr(0, newline);
        const std::string_view content = newline < record.size() ? record.substr(newline + 1) : std::string_view {};
        std::string root = roots[0];
        // The root prefix is removed before the arrow is looked for: "b:x.desktop -> ../y" makes
        // x.desktop in the second root, pointing to "y".
        if (name.starts_with("b:")) {
            root = roots[1];
            name.remove_prefix(2);
        }
        std::string_view target;
        if (const auto arrow = name.find(" -> "); arrow != std::string_view::npos) {
            target = name.substr(arrow + 4);
            name = name.substr(0, arrow);
        }
        std::string relative = tidyRelative(name);
        if (relative.empty())
            relative = "entry" + std::to_string(index) + ".desktop";
        const fs::path file = fs::path(root) / relative;
        // Errors are ignored throughout the building: a record whose parent is already a file, or
        // a link whose name is taken, adds nothing to the tree.
        fs::create_directories(file.parent_path(), ignored);
        // "x -> " with nothing after the arrow has an empty target and therefore makes a regular
        // file.
        if (!target.empty())
            fs::create_symlink(tidyTarget(target), file, ignored);
        else
            writeFile(file.string(), content);
    }

    const DesktopEntryReader reader;
    const auto apps = AppScanner::scan(roots, reader);
    std::set<std::string> ids;
    for (const auto& app : apps) {
        // The added slash keeps a sibling such as "applications2" from passing as inside the root.
        // The root found also serves to cut the relative path below.
        const auto root = std::find_if(roots.begin(), roots.end(),
                                       [&](const std::string& r) { return app.path.starts_with(r + "/"); });
        if (root == roots.end())
            return "a scan listed a path outside its roots: " + app.path;
        if (!app.path.ends_with(".desktop"))
            return "a scan listed a file that is no desktop entry: " + app.path;
        if (!unicode::isValidUtf8(app.path) || !unicode::isValidUtf8(app.name) || app.name.empty())
            return "a scan listed an entry whose path or name cannot be shown: " + app.path;
        // The ID comes from the path below the root, so x.desktop in both roots has one ID and may
        // be listed once only.
        if (!ids.insert(DesktopEntryReader::desktopFileId(app.path.substr(root->size() + 1))).second)
            return "a scan listed one desktop-file ID twice: " + app.path;
    }
    const auto again = AppScanner::scan(roots, reader);
    // The sizes are compared first because this form of std::equal reads as many elements from
    // `again` as `apps` has. The order must match too.
    if (again.size() != apps.size() || !std::equal(apps.begin(), apps.end(), again.begin()))
        return "two scans of the same tree differ";

    // Scans through a cache, the one that fills it and the one that reuses it, give what
    // a full scan gives. Entries are backdated so the cache keeps their judgements.
    for (const auto& root : roots) {
        // increment() with an error code ends the walk on failure where ++ would throw. Links to
        // folders are not entered, so loops do not trap it.
        for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored)) {
            const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
            ::utimensat(AT_FDCWD, it->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }
    // Taken anew after the times were changed, so the cached scans are measured against the same
    // state of the tree.
    const auto backdated = AppScanner::scan(roots, reader);
    // Lives across both passes, so the second finds what the first stored.
    ScanCache cache;
    for (const char* pass : {"filling", "reusing"}) {
        const auto cached = AppScanner::scan(roots, reader, &cache);
        if (cached.size() != backdated.size() || !std::equal(cached.begin(), cached.end(), backdated.begin()))
            return std::string("a scan ") + pass + " the cache differs from a full scan";
    }
    return std::nullopt;
}

} // namespace fuzz_entries
