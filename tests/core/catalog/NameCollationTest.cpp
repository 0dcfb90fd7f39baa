/*
 * Checks the order of names as people read them, once by comparing two names directly and once by
 * comparing their sort keys as bytes; one table of English pairs feeds both ways, which must
 * agree. The collation locale is shared by all threads and outlasts a call, so the fixture sets it
 * around each test. Tests that need another language switch it themselves.
 */
#include "catalog/NameCollation.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using name_collation::localizedStandardCompare;
using name_collation::setCollationLocale;
using name_collation::sortKey;

namespace {

// A comparison promises only the sign of its result, so 37 becomes 1 and -5 becomes -1 before it
// is checked against the table.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

class NameCollation : public ::testing::Test {
protected:
    void SetUp() override { setCollationLocale("en"); }
    void TearDown() override { setCollationLocale(""); }
};

struct Pair {
    const char* a;
    const char* b;
    int expected;
};

// Letters weigh most, then accents, and case not at all: resume, résumé, resumes is the resulting
// order. Digits count as numbers, so 2 comes before 10 although the character 1 comes before 2.
const Pair englishPairs[] = {
    {"alpha", "Beta", -1},
    {"Zed", "alpha", 1},
    {"Name 2", "Name 10", -1},             // digits by value
    {"Name 2", "Name 02", 0},               // leading zeros do not count
    {"Version 9.10", "Version 9.9", 1},
    {"mail", "Mail", 0},                    // case ignored
    {"MAIL", "mail", 0},
    {"resume", "r\xC3\xA9sum\xC3\xA9", -1}, // accents count: résumé
    {"r\xC3\xA9sum\xC3\xA9", "resumes", -1}, // but weigh less than letters
    {"Caf\xC3\xA9", "Cafe\xCC\x81", 0},     // precomposed and decomposed é
    {"\xC3\x89" "clair", "eclair", 1},      // Éclair
    {"", "a", -1},
};

} // namespace

TEST_F(NameCollation, OrdersNamesTheWayPeopleRead)
{
    for (const auto& pair : englishPairs) {
        SCOPED_TRACE(std::string(pair.a) + " vs " + pair.b);
        EXPECT_EQ(sign(localizedStandardCompare(pair.a, pair.b)), pair.expected);
        // Swapping the names must flip the sign, and equal names must stay equal.
        EXPECT_EQ(sign(localizedStandardCompare(pair.b, pair.a)), -pair.expected);
    }
}

TEST_F(NameCollation, SortKeysAgreeWithComparison)
{
    for (const auto& pair : englishPairs) {
        SCOPED_TRACE(std::string(pair.a) + " vs " + pair.b);
        const std::string a = sortKey(pair.a);
        const std::string b = sortKey(pair.b);
        EXPECT_EQ(sign(a.compare(b)), pair.expected);
    }
    // Long names exceed any first guess at the key's size.
    const std::string longName(500, 'x');
    // The names differ only after 500 equal letters, so a key cut short would make them equal.
    EXPECT_EQ(sign(sortKey(longName + "2").compare(sortKey(longName + "10"))), -1);
}

TEST_F(NameCollation, FollowsTheChosenLanguage)
{
    const char* aUmlaut = "\xC3\xA4"; // ä
    setCollationLocale("de");
    // German sorts ä with a, Swedish places it after z, so the same pair changes its order with
    // the locale.
    EXPECT_LT(localizedStandardCompare(aUmlaut, "z"), 0);
    setCollationLocale("sv");
    EXPECT_GT(localizedStandardCompare(aUmlaut, "z"), 0);
    EXPECT_GT(sortKey(aUmlaut).compare(sortKey("z")), 0);
}

TEST_F(NameCollation, PosixAndUnknownLocalesStillIgnoreCase)
{
    // ICU's POSIX tailoring would put every capital before every small letter.
    for (const char* code : {"en_US_POSIX", "C", "xx-unknown"}) {
        SCOPED_TRACE(code);
        setCollationLocale(code);
        // Plain byte order would fail here, since B is 0x42 and a is 0x61.
        EXPECT_LT(localizedStandardCompare("alpha", "Beta"), 0);
        EXPECT_LT(localizedStandardCompare("Name 2", "Name 10"), 0);
    }
}

TEST_F(NameCollation, ALanguageSwitchReachesThreadsThatAlreadyCompared)
{
    const char* aUmlaut = "\xC3\xA4";
    setCollationLocale("de");
    std::promise<void> switched;
    std::promise<int> before;
    std::future<int> beforeResult = before.get_future();
    // The async policy is needed: a deferred task would not start before after.get(), and the wait
    // for beforeResult would never end.
    std::future<int> after = std::async(std::launch::async, [&] {
        before.set_value(localizedStandardCompare(aUmlaut, "z"));
        switched.get_future().wait();
        return localizedStandardCompare(aUmlaut, "z");
    });
    // Waiting here makes sure the thread has compared once in German before the switch. Otherwise
    // its first comparison could already be Swedish, and a collator kept per thread would go
    // unnoticed.
    EXPECT_LT(beforeResult.get(), 0);
    setCollationLocale("sv");
    switched.set_value();
    EXPECT_GT(after.get(), 0);
}
