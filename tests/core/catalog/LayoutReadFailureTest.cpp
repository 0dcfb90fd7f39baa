// A layout file that exists but cannot be read for the moment is the user's arrangement
// all the same: it is neither set aside nor replaced by a fresh layout.
#include "catalog/LayoutStore.h"

#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

// Must decode to savedLayout below: tests compare the file's bytes with this string and the loaded
// layout with savedLayout, so change both together.
const std::string saved = R"([{"app":{"_0":"/x/saved.desktop"}}])";
const Layout savedLayout {LaunchItem::app("/x/saved.desktop")};
const Layout freshLayout {LaunchItem::app("/x/fresh.desktop")};

// No new file descriptor can be opened while this lives: opens fail with EMFILE.
class NoFreeDescriptors {
public:
    // Lowers just the soft limit. The hard limit stays as it was, so an unprivileged process may
    // raise the soft one again in the destructor. Descriptors that are already open keep working.
    NoFreeDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit none = m_old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_old); }
    // A copy would restore the limit when it died, while the original was still meant to hold it
    // at zero.
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_old {};
};

class LayoutReadFailure : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    fs::path support = dir / "Tilewarden";
    std::vector<std::string> logged;
    // Errors the next reads fail with, in order; reads after them succeed.
    std::vector<int> readErrors;
    // Counts calls of the injected reader, failed and successful alike. A store built without
    // makeStore() does not change it.
    int reads = 0;

    // The callbacks capture the fixture, so stores made here share one error queue, one read count
    // and one log. With readErrors = {EIO, EIO}, a first store's load uses up both errors and a
    // second store then reads the real file.
    LayoutStore makeStore()
    {
        return LayoutStore({
            .supportDirectory = support.string(),
            .log = [this](const std::string& line) { logged.push_back(line); },
            .now = [] { return Timestamp {}; },
            .readLayoutFile =
                [this](const std::string& path) {
                    ++reads;
                    if (readErrors.empty())
                        return atomic_file::readContent(path);
                    const int error = readErrors.front();
                    readErrors.erase(readErrors.begin());
                    return atomic_file::Content {atomic_file::Content::Status::failed, {}, error};
                },
        });
    }

    // Uses strerror in the same process as the store, so the expected text does not depend on the
    // platform's wording.
    static std::string notReadLine(int error)
    {
        return std::string("Tilewarden: cannot read layout.json: ") + std::strerror(error);
    }
};

} // namespace

TEST_F(LayoutReadFailure, APassingFailureLeavesTheFileAloneAndRefusesToSaveOverIt)
{
    for (const int error : {EIO, EMFILE, ENFILE, ENOMEM, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        fs::remove_all(support);
        writeFile(support / "layout.json", saved);
        logged.clear();
        reads = 0;
        // One error for the first attempt and one for the retry. A single error would let the
        // retry succeed, and a third would still be queued for the store made at the end of the
        // round.
        readErrors = {error, error};

        LayoutStore store = makeStore();
        // An empty layout is also what a first run gives, so the result alone does not warn the
        // caller. The refused save below is what protects the file.
        EXPECT_TRUE(store.loadLayout().empty());
        EXPECT_EQ(reads, 2) << "tried once more";
        EXPECT_EQ(logged, std::vector<std::string> {notReadLine(error)});
        EXPECT_EQ(listing(support), std::vector<std::string> {"layout.json"});

        // The scan's fresh layout must not replace an arrangement nobody has seen.
        EXPECT_FALSE(store.saveAndWait(freshLayout));
        EXPECT_EQ(readFile(support / "layout.json"), saved);

        // The next start reads it as it was.
        EXPECT_EQ(makeStore().loadLayout(), savedLayout);
    }
}

TEST_F(LayoutReadFailure, AFailureThatPassesAtOnceIsNotNoticed)
{
    writeFile(support / "layout.json", saved);
    // A single error: read 1 fails, read 2 finds the queue empty and returns the real content.
    // Hence two reads, the saved layout and no log line.
    readErrors = {EIO};
    LayoutStore store = makeStore();
    EXPECT_EQ(store.loadLayout(), savedLayout);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(store.saveAndWait(freshLayout));
    EXPECT_EQ(makeStore().loadLayout(), freshLayout);
}

// The error queue is already empty at the first refused save, so a read would succeed by then. The
// refusal follows from the failed load and lasts until a load gets through or the file is gone.
TEST_F(LayoutReadFailure, SavesResumeOnceTheUnreadFileIsGoneOrHasBeenRead)
{
    writeFile(support / "layout.json", saved);
    readErrors = {EIO, EIO};
    LayoutStore store = makeStore();
    EXPECT_TRUE(store.loadLayout().empty());
    EXPECT_FALSE(store.saveAndWait(freshLayout));

    // A later load that reads it ends the protection.
    EXPECT_EQ(store.loadLayout(), savedLayout);
    EXPECT_TRUE(store.saveAndWait(freshLayout));

    // So does the file's removal by hand: there is nothing left to lose.
    readErrors = {EIO, EIO};
    EXPECT_TRUE(store.loadLayout().empty());
    // No load comes between the removal and the save, so the store has to notice by itself that
    // the file is missing.
    fs::remove(support / "layout.json");
    EXPECT_TRUE(store.saveAndWait(savedLayout));
    EXPECT_EQ(makeStore().loadLayout(), savedLayout);
}

TEST_F(LayoutReadFailure, RunningOutOfFileDescriptorsDoesNotSetTheLayoutAside)
{
    // The real reader, no injected failure.
    LayoutStore store({
        .supportDirectory = support.string(),
        .log = [this](const std::string& line) { logged.push_back(line); },
        .now = [] { return Timestamp {}; },
    });
    writeFile(support / "layout.json", saved);
    {
        // Starts after the file is written, since writing needs a descriptor too. The block ends
        // its life before the listing and reads below, which would otherwise fail as well.
        const NoFreeDescriptors exhausted;
        EXPECT_TRUE(store.loadLayout().empty());
    }
    EXPECT_EQ(logged, std::vector<std::string> {notReadLine(EMFILE)});
    EXPECT_EQ(listing(support), std::vector<std::string> {"layout.json"});
    EXPECT_FALSE(store.saveAndWait(freshLayout));
    EXPECT_EQ(readFile(support / "layout.json"), saved);
}

TEST_F(LayoutReadFailure, SomethingOtherThanAFileIsStillSetAside)
{
    // Each maker puts something other than a regular file at the path. The lambdas return void
    // because ASSERT_EQ leaves its function with a plain return. Opening a FIFO for reading
    // normally blocks until a writer appears, so a reader that did so would hang here.
    for (const auto& make : std::vector<std::function<void(const fs::path&)>> {
             [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
             [](const fs::path& path) { fs::create_directory(path); },
             [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         }) {
        fs::remove_all(support);
        fs::create_directories(support);
        logged.clear();
        make(support / "layout.json");
        LayoutStore store = makeStore();
        EXPECT_TRUE(store.loadLayout().empty());
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_EQ(listing(support).size(), 1u);
        // symlink_status looks at the entry itself and does not follow the link to /dev/null. With
        // one entry still listed, this shows that the entry now has another name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(support / "layout.json")));
        // Setting the entry aside has freed the name, so saving works at once, unlike after a
        // passing read error.
        EXPECT_TRUE(store.saveAndWait(freshLayout));
        EXPECT_EQ(makeStore().loadLayout(), freshLayout);
    }
}
