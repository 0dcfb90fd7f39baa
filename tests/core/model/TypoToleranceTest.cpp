#include "model/TypoTolerance.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u32string letters(std::string_view utf8)
{
    return typo::codePoints(utf8);
}

bool matches(std::string_view query, std::string_view name)
{
    const std::u32string text = letters(name);
    return typo::Query(query).matches(text, typo::wordStarts(text), typo::letterMask(text));
}

} // namespace

TEST(TypoTolerance, AllowedEditsGrowWithTheQuery)
{
    EXPECT_EQ(typo::allowedEdits(3), 0);
    EXPECT_EQ(typo::allowedEdits(4), 1);
    EXPECT_EQ(typo::allowedEdits(7), 1);
    EXPECT_EQ(typo::allowedEdits(8), 2);
    EXPECT_EQ(typo::allowedEdits(30), 2);
}

TEST(TypoTolerance, DistanceToTheClosestBeginning)
{
    const struct {
        const char* query;
        const char* text;
        int expected; // with a limit of 2; 3 means beyond it
    } cases[] = {
        {"mousepad", "mousepad", 0},
        {"mousepda", "mousepad", 1},   // two neighbours swapped count as one edit
        {"termnial", "terminal", 1},
        {"teminal", "terminal", 1},    // a letter missing
        {"terrminal", "terminal", 1},  // one too many
        {"tarminal", "terminal", 1},   // one wrong
        {"termn", "terminal", 1},      // the start of a word being typed
        {"firefox", "firefox esr", 0}, // only a beginning is needed
        {"caclulatr", "calculator", 2},
        {"ab", "ba", 1},
        {"xyzw", "terminal", 3},
        {"editor", "text editor", 3},  // from the text's start only; words are the caller's
        {"\xC3\xA9" "cran", "ecran", 1}, // an accent is a letter
    };
    for (const auto& row : cases) {
        EXPECT_EQ(typo::prefixDistance(letters(row.query), letters(row.text), 2), row.expected)
            << row.query << " / " << row.text;
    }
}

TEST(TypoTolerance, QueriesMatchTheNameOrAnyOfItsWords)
{
    const struct {
        const char* query; // folded
        const char* name;  // folded
        bool expected;
    } cases[] = {
        {"mousepda", "mousepad", true},
        {"usaeg", "disk usage analyzer", true},
        {"analyser", "disk usage analyzer", true},
        {"anlyzr", "disk usage analyzer", false}, // two slips in six letters
        {"usage analizer", "disk usage analyzer", true},
        {"vlc-plyer", "vlc-player", true},       // punctuation parts words too
        {"plyer", "vlc-player", true},
        {"cal", "cat", false},                    // three letters must match as written
        {"mous", "mouse", true},
        {"zzzz", "mousepad", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(matches(row.query, row.name), row.expected) << row.query << " / " << row.name;
}

TEST(TypoTolerance, NamesKeptEndToEndAnswerForThemselves)
{
    typo::Names names;
    for (const char* name : {"chess", "mousepad", "", "terminal emulator", "cheese"})
        names.add(name);
    const typo::Query query("termnial");
    std::string matched;
    for (std::size_t entry = 0; entry < 5; ++entry)
        matched += names.matches(query, entry) ? '1' : '0';
    EXPECT_EQ(matched, "00010");
    const typo::Query chess("chees");
    matched.clear();
    for (std::size_t entry = 0; entry < 5; ++entry)
        matched += names.matches(chess, entry) ? '1' : '0';
    EXPECT_EQ(matched, "10001");
}
