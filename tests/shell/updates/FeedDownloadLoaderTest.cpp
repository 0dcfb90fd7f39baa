// The network module, loaded for the first download: found in the first folder that has
// it, and a clear error where none has it or what is there is not the module.
#include "shell/updates/FeedDownloadLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FeedDownloadLoader, NamesWhatItLookedForWhereNoFolderHasTheModule)
{
    TempDir empty;
    const auto loaded = feed_download_loader::load({"", empty.path().string()});
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().description.find(feed_download_loader::moduleFileName), std::string::npos);
    EXPECT_NE(loaded.error().description.find(empty.path().string()), std::string::npos);
}

TEST(FeedDownloadLoader, PassesOverAFileThatIsNotTheModuleAndSaysWhy)
{
    TempDir broken;
    std::ofstream(broken.path() / feed_download_loader::moduleFileName) << "not a shared object";

    const auto alone = feed_download_loader::load({broken.path().string()});
    ASSERT_FALSE(alone);
    EXPECT_NE(alone.error().description.find((broken.path() / feed_download_loader::moduleFileName).string()),
              std::string::npos)
        << alone.error().description;

    const auto next = feed_download_loader::load({broken.path().string(), TILEWARDEN_NETWORK_MODULE_DIR});
    ASSERT_TRUE(next) << next.error().description;
    EXPECT_NE(next.value(), nullptr);
}

} // namespace
