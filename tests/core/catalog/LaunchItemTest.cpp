#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "catalog/LaunchItemJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

using nlohmann::json;

namespace {

const std::string precomposed = "/usr/share/applications/caf\xC3\xA9.desktop";   // é
const std::string decomposed = "/usr/share/applications/cafe\xCC\x81.desktop";   // e + U+0301

std::string readError(const char* text)
{
    const auto result = launch_item_json::readLayout(json::parse(text));
    return result ? "ok: " + describe(result.value()) : result.error().description;
}

} // namespace

TEST(LaunchItem, IdsUseThePathOrTheUpperCaseFolderUuid)
{
    EXPECT_EQ(LaunchItem::app("/a/b.desktop").id(), "a:/a/b.desktop");
    const auto uuid = Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(LaunchItem::folder({*uuid, "Tools", {}}).id(), "f:0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(LaunchItem, IdHashesMatchTheHashOfTheIdText)
{
    const auto uuid = Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(uuid);
    const LaunchItem items[] = {LaunchItem::app("/a/b.desktop"), LaunchItem::app(""),
                                LaunchItem::folder({*uuid, "Tools", {"/a/b.desktop"}})};
    for (const auto& item : items)
        EXPECT_EQ(item.idHash(), idHash(item.id())) << item.id();
    // The kind is part of the id: an app whose path reads like a folder id differs.
    EXPECT_NE(LaunchItem::app("0F8FAD5B-D9CB-469F-A165-70867728950E").idHash(), items[2].idHash());
    EXPECT_NE(items[0].idHash(), LaunchItem::app("/a/c.desktop").idHash());
}

TEST(LaunchItem, CanonicallyEquivalentPathsAreEqualAndHashAlike)
{
    const auto a = LaunchItem::app(precomposed);
    const auto b = LaunchItem::app(decomposed);
    EXPECT_EQ(a, b);
    EXPECT_EQ(LaunchItemHash {}(a), LaunchItemHash {}(b));
    std::unordered_set<LaunchItem, LaunchItemHash> set {a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_NE(LaunchItem::app("/x/a.desktop"), LaunchItem::app("/x/A.desktop"));
}

TEST(LaunchItem, AFolderNeverEqualsTheAppItHolds)
{
    const Folder folder {Uuid::random(), "One", {"/x/a.desktop"}};
    EXPECT_NE(LaunchItem::folder(folder), LaunchItem::app("/x/a.desktop"));
    Folder renamed = folder;
    renamed.name = "Two";
    EXPECT_NE(LaunchItem::folder(folder), LaunchItem::folder(renamed));
    EXPECT_EQ(LaunchItem::folder(folder), LaunchItem::folder(folder));
}

TEST(LaunchItem, AppInfoEqualityTreatsAbsentDatesAsEqual)
{
    const AppInfo a {precomposed, "Caf\xC3\xA9", std::nullopt};
    const AppInfo b {decomposed, "Cafe\xCC\x81", std::nullopt};
    EXPECT_EQ(a, b);
    EXPECT_EQ(AppInfoHash {}(a), AppInfoHash {}(b));
    AppInfo dated = a;
    dated.modified = Timestamp {};
    EXPECT_NE(a, dated);
}

TEST(LaunchItem, NewFolderUuidsAreRandomVersionFour)
{
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    const std::string text = a.toString();
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
}

TEST(LaunchItemJson, WritesTheExactForm)
{
    const auto uuid = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const Layout items {LaunchItem::app("/a.desktop"), LaunchItem::folder({uuid, "T", {}})};
    EXPECT_EQ(launch_item_json::write(items).dump(),
              R"([{"app":{"_0":"/a.desktop"}},{"folder":{"_0":{"apps":[],"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"T"}}}])");
}

TEST(LaunchItemJson, ReadsAndRejectsAsTheFormRequires)
{
    const std::string keys(launch_item_json::invalidKeyCount);
    struct Case {
        const char* input;
        std::string expected;
    };
    const Case cases[] = {
        {"[]", "ok: "},
        {R"([{"app":{"_0":"/x/Gimp.desktop"},"extra":1}])", "ok: Gimp"},
        {R"([{"app":{"_0":"/x/Gimp.desktop","more":2}}])", "ok: Gimp"},
        {R"([{"folder":{"_0":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"T","apps":[]}}}])", "ok: [T:]"},
        {R"([{}])", keys},
        {R"([{"app":{"_0":"/a"},"folder":{"_0":{}}}])", keys},
        {R"([{"application":{"_0":"/a"}}])", keys},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readError(c.input), c.expected) << c.input;

    const char* failures[] = {
        R"(null)",
        R"({})",
        R"([{"app":"/a"}])",
        R"([{"app":{}}])",
        R"([{"app":{"_0":5}}])",
        R"([{"folder":{"_0":{"id":"nope","name":"T","apps":[]}}}])",
        R"([{"folder":{"_0":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","apps":[]}}}])",
        R"([{"folder":{"_0":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"T","apps":[1]}}}])",
        R"([{"app":{"_0":"/a"}}, 7])",
    };
    for (const char* input : failures)
        EXPECT_FALSE(launch_item_json::readLayout(json::parse(input))) << input;
}

TEST(LaunchItemJson, LowerCaseFolderIdsReadAndWriteBackUpperCase)
{
    const auto read = launch_item_json::readLayout(json::parse(
        R"([{"folder":{"_0":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"T","apps":["/a","/b"]}}}])"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->front().id(), "f:0F8FAD5B-D9CB-469F-A165-70867728950E");
    const auto again = launch_item_json::readLayout(launch_item_json::write(read.value()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), read.value());
}
