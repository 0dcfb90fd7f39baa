/*
 * Covers how launch items are identified, compared and hashed, and how a layout is turned into
 * JSON and back. Paths that differ only in how an accented letter is encoded must be equal and
 * hash alike, or a hash set would hold the same application twice. Reading gives either a whole
 * layout or an error, and several tests compare the short text that describe() makes of the
 * result. One thing is repaired while reading instead of being refused: a folder id that already
 * occurred in the same layout.
 */
#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "catalog/LaunchItemJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

using nlohmann::json;

namespace {

// Two spellings of one name, different byte for byte: the accented letter is a single code point
// here and a plain letter with a combining accent in the next line.
const std::string precomposed = "/usr/share/applications/caf\xC3\xA9.desktop";   // é
const std::string decomposed = "/usr/share/applications/cafe\xCC\x81.desktop";   // e + U+0301

// Puts success and failure into one string, so that a table can expect either. The text must be
// valid JSON, because json::parse throws before the reader is reached.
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
    // An item's own hash and the hash of its id text have to agree, for an empty path and for a
    // folder with contents as well; otherwise a lookup by id text would miss the item.
    const auto uuid = Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(uuid);
    const LaunchItem items[] = {LaunchItem::app("/a/b.desktop"), LaunchItem::app(""),
                                LaunchItem::folder({*uuid, "Tools", {"/a/b.desktop"}})};
    for (const auto& item : items)
        EXPECT_EQ(item.idHash(), idHash(item.id())) << item.id();
    // The kind is part of the id: an app whose path reads like a folder id differs.
    EXPECT_NE(LaunchItem::app("0F8FAD5B-D9CB-469F-A165-70867728950E").idHash(), items[2].idHash());
    // No hash can promise different values for different ids; this holds for these fixed paths.
    EXPECT_NE(items[0].idHash(), LaunchItem::app("/a/c.desktop").idHash());
}

TEST(LaunchItem, CanonicallyEquivalentPathsAreEqualAndHashAlike)
{
    const auto a = LaunchItem::app(precomposed);
    const auto b = LaunchItem::app(decomposed);
    EXPECT_EQ(a, b);
    EXPECT_EQ(LaunchItemHash {}(a), LaunchItemHash {}(b));
    // Finding the other spelling needs both halves: the hash leads to the bucket, and equality
    // then accepts the entry.
    std::unordered_set<LaunchItem, LaunchItemHash> set {a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_NE(LaunchItem::app("/x/a.desktop"), LaunchItem::app("/x/A.desktop"));
}

TEST(LaunchItem, AFolderNeverEqualsTheAppItHolds)
{
    const Folder folder {Uuid::random(), "One", {"/x/a.desktop"}};
    EXPECT_NE(LaunchItem::folder(folder), LaunchItem::app("/x/a.desktop"));
    // The copy keeps the random id and the contents, so the name alone makes the two folders
    // differ.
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
    // The zero time is still a date, and must not be taken for a missing one.
    dated.modified = Timestamp {};
    EXPECT_NE(a, dated);
}

TEST(LaunchItem, NewFolderUuidsAreRandomVersionFour)
{
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    const std::string text = a.toString();
    // In the 8-4-4-4-12 form the third group starts at index 8 + 1 + 4 + 1 = 14, and its first
    // digit is the version. The fourth group starts at 19; the variant fixes the two top bits of
    // its first digit to 10, which leaves 8, 9, A and B.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
}

TEST(LaunchItemJson, WritesTheExactForm)
{
    const auto uuid = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const Layout items {LaunchItem::app("/a.desktop"), LaunchItem::folder({uuid, "T", {}})};
    // The comparison is of the whole text: dump() without arguments adds no spaces, and
    // nlohmann::json sorts object keys by name, hence "apps", "id", "name". The id was parsed in
    // lower case and is written in upper case.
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
    // Each entry needs exactly one of the two known keys. An unknown key beside it is ignored, but
    // none, both or only an unknown one gives the key count error.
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

    // Here only the refusal matters, not its wording. The last input shows that one bad entry
    // after a good one fails the whole layout instead of being skipped.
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
    // Writing and reading again must give an equal layout, so the change of case happens once and
    // is stable afterwards.
    const auto again = launch_item_json::readLayout(launch_item_json::write(read.value()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), read.value());
}

TEST(LaunchItemJson, AFolderIdSeenBeforeIsReplacedByAFreshOneAndNothingElseChanges)
{
    const std::string a = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    const std::string b = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
    // In nlohmann's brace form a list of name and value pairs becomes an object, while the single
    // string after "apps" becomes an array of one path.
    const auto folder = [](const std::string& id, const std::string& name) {
        return json {{"folder", {{"_0", {{"id", id}, {"name", name}, {"apps", {"/" + name}}}}}}};
    };
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        // Runs parallel to the ids: the first folder with an id keeps it, and each later one with
        // the same id gets a new one.
        std::vector<bool> keepsItsId;
    };
    const Case cases[] = {
        {"distinct ids", {a, b}, {true, true}},
        {"one id twice", {a, a}, {true, false}},
        {"one id in both cases", {a, "0f8fad5b-d9cb-469f-a165-70867728950e"}, {true, false}},
        {"one id three times around another", {a, b, a, a}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json document = json::array();
        std::string expectedText;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            const std::string name = "F" + std::to_string(i);
            document.push_back(folder(c.ids[i], name));
            document.push_back(json {{"app", {{"_0", "/app" + std::to_string(i)}}}});
            // For i = 0 this adds "[F0: F0],app0" and for i = 1 ",[F1: F1],app1". Names, contents
            // and order are thus checked apart from the ids, which the text does not show.
            expectedText += (i == 0 ? "" : ",") + ("[" + name + ": " + name + "],app" + std::to_string(i));
        }
        const auto read = launch_item_json::readLayout(document);
        ASSERT_TRUE(read);
        EXPECT_EQ(describe(read.value()), expectedText);
        std::unordered_set<Uuid, UuidHash> ids;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // Every folder is followed by an app, so folder i stands at index 2 * i.
            const Uuid id = read.value()[2 * i].folderValue()->id;
            EXPECT_TRUE(ids.insert(id).second) << "folder " << i << " shares its id";
            // Compares parsed ids, not their text, so upper and lower case count as the same id.
            EXPECT_EQ(id == *Uuid::parse(c.ids[i]), c.keepsItsId[i]) << "folder " << i;
        }
    }
}
