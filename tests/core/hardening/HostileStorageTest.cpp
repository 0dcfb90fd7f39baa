// The support folder under stress: enormous or absurdly nested layout files, a folder
// that refuses writes and a disk that is full. Nothing crashes, the user's arrangement is
// never lost (it loads, or stays on disk where it was or set aside), and a save that fails
// says why instead of passing for saved.
#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "catalog/LaunchItemJson.h"
#include "localization/L.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildResult {
    int exitCode = -1; // -1: killed by a signal
    long grownMB = 0;  // the child's peak resident memory beyond what it started with
};

long residentKB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// Runs `body` in a forked child, so that limits and lost privileges stay there and a
// crash is a failed test instead of a dead test run. `body` returns the exit code.
// A child starts with its parent's resident pages, which its peak includes.
template <class Body>
ChildResult inChild(Body body)
{
    const long atFork = residentKB();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, (usage.ru_maxrss - atFork) / 1024};
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr std::size_t fiftyMB = 50u << 20;

std::string flatLayoutOf(std::size_t size, std::size_t& count)
{
    std::string text = "[";
    count = 0;
    while (text.size() < size) {
        if (count > 0)
            text += ',';
        text += R"({"app":{"_0":"/usr/share/applications/application-number-)" + std::to_string(count++) + R"(.desktop"}})";
    }
    return text + "]";
}

class HostileStorage : public ModelFixture {
protected:
    fs::path support() const { return home / "support"; }
};

TEST_F(HostileStorage, AFiftyMegabyteLayoutLoadsWithMemoryInProportion)
{
    std::size_t count = 0;
    writeFile(store->layoutPath(), flatLayoutOf(fiftyMB, count));

    const auto child = inChild([&] { return store->loadLayout().size() == count ? 0 : 1; });

    EXPECT_EQ(child.exitCode, 0);
    // The parsed document costs a few times the file; sanitizer builds double that.
    EXPECT_LT(child.grownMB, 2048);
    EXPECT_TRUE(fs::exists(store->layoutPath()));
}

TEST_F(HostileStorage, FiftyMegabytesOfGarbageOrNestingAreSetAsideCheaply)
{
    const std::vector<std::pair<std::string, std::function<std::string()>>> cases {
        {"garbage", [] { return std::string(fiftyMB, '\x9b'); }},
        {"opening brackets", [] { return std::string(fiftyMB, '['); }},
        {"balanced nesting", [] { return std::string(fiftyMB / 2, '[') + std::string(fiftyMB / 2, ']'); }},
        {"nested objects", [] { return "[{\"app\":" + std::string(fiftyMB / 2, '{') + "}]"; }},
    };
    for (const auto& [label, make] : cases) {
        SCOPED_TRACE(label);
        const std::string bytes = make();
        fs::remove_all(support());
        writeFile(store->layoutPath(), bytes);

        const auto child = inChild([&] { return store->loadLayout().empty() ? 0 : 1; });

        EXPECT_EQ(child.exitCode, 0);
        // The file itself, read once; nothing in proportion to its nesting.
        EXPECT_LT(child.grownMB, 400);
        const auto names = namesIn(support());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("layout-unreadable-"));
        EXPECT_EQ(atomic_file::read((support() / names[0]).string()), bytes);
    }
}

TEST_F(HostileStorage, APreferencesFileNestedDeeplyIsKeptAsideInsteadOfCrashingTheNextWrite)
{
    const fs::path path = home / "config" / "preferences.json";
    const std::string bytes = R"({"columns":8,"future":)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    writeFile(path, bytes);

    const auto child = inChild([&] {
        JsonPreferencesStore preferences(path.string());
        preferences.setInteger("rows", 6);
        return JsonPreferencesStore(path.string()).integer("rows") == 6 ? 0 : 1;
    });

    EXPECT_EQ(child.exitCode, 0);
    bool kept = false;
    for (const auto& name : namesIn(path.parent_path()))
        kept = kept || (name.starts_with("preferences-unreadable-") && atomic_file::read((path.parent_path() / name).string()) == bytes);
    EXPECT_TRUE(kept);
}

// Work that must save while it cannot: edits, an import, the memory of vanished
// applications and a setting. Every save fails with `reason`, and says so: the model shows
// it, the import is reported as not saved, the setting's observers hear it. The child
// reports 0 when all of that held and the model went on working.
int editWhileSavesFail(LauncherModel& model, LayoutStore& store, const std::string& preferencesPath,
                       SaveFailure reason)
{
    model.sortByName();
    if (model.saveProblem() != reason)
        return 13;
    model.newEmptyFolder();
    model.save();
    const std::string document = model.exportLayoutData().value();
    const auto imported = model.importLayout(document);
    if (imported || imported.error().description != L::layoutNotSaved(reason))
        return 10; // an import that was not saved reported success
    if (store.saveMissingAppsAndWait({{"/apps/gone.desktop", {std::nullopt, 1, Timestamp {}}}}))
        return 11; // a save that cannot have happened reported success
    JsonPreferencesStore preferences(preferencesPath);
    std::optional<SaveFailure> heard;
    const Subscription saves = preferences.observeSaves([&](std::optional<SaveFailure> failure) { heard = failure; });
    preferences.setInteger("columns", 9);
    if (preferences.integer("columns") != 9)
        return 12; // the value holds for this run at least
    if (heard != reason)
        return 14;
    return 0;
}

class SavesThatFail : public HostileStorage {
protected:
    void SetUp() override
    {
        makeModel("zed,alpha,[Tools: gimp,vim],beta");
        layOut();
        writeFile(preferencesPath(), "{\"columns\": 7}\n");
        layoutBefore = atomic_file::read(store->layoutPath()).value();
        namesBefore = namesIn(support());
    }

    std::string preferencesPath() const { return (support() / "preferences.json").string(); }

    void expectNothingLost()
    {
        EXPECT_EQ(atomic_file::read(store->layoutPath()), layoutBefore);
        EXPECT_FALSE(fs::exists(store->missingAppsPath()));
        EXPECT_EQ(atomic_file::read(preferencesPath()), "{\"columns\": 7}\n");
        // No temporaries left behind; the backups the sort and the import tried to make
        // left at most their empty folder.
        auto names = namesIn(support());
        if (fs::exists(support() / "backups")) {
            EXPECT_EQ(namesIn(support() / "backups"), std::vector<std::string> {});
            std::erase(names, "backups");
        }
        EXPECT_EQ(names, namesBefore);
        EXPECT_EQ(describe(store->loadLayout()), "zed,alpha,[Tools: gimp,vim],beta");
    }

    std::string layoutBefore;
    std::vector<std::string> namesBefore;
};

TEST_F(SavesThatFail, ASupportFolderThatCannotBeWrittenKeepsEveryFile)
{
    fs::permissions(support(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto child = inChild([&] {
        // Root writes anywhere; a user without rights over the folder cannot.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 20;
        return editWhileSavesFail(model(), *store, preferencesPath(), SaveFailure::permission);
    });
    fs::permissions(support(), fs::perms::owner_all);

    EXPECT_EQ(child.exitCode, 0);
    expectNothingLost();
}

TEST_F(SavesThatFail, AFullDiskKeepsEveryFile)
{
    const auto child = inChild([&] {
        // Every file may only be as large as a byte: each write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit full {1, 1};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0)
            return 21;
        return editWhileSavesFail(model(), *store, preferencesPath(), SaveFailure::noSpace);
    });

    EXPECT_EQ(child.exitCode, 0);
    expectNothingLost();
}

} // namespace
