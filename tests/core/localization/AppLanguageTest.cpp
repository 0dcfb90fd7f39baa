/*
 * Checks how a language is chosen, stored and named. Locale variables become a list of codes in
 * LocaleEnvironment::preferredLanguages(), and AppLanguage::fromPreferredLanguages() takes the
 * first code it supports, or English when there is none. Stored text is stricter: it has to be an
 * exact raw value, or the result is the system setting. Several tests are tables of input and
 * expected result run in a loop. The process environment and the language set by L::setLanguage()
 * outlast a single call, so the tests that change them hold a scoped object meanwhile.
 */
#include "localization/AppLanguage.h"

#include "LocalizationTestSupport.h"
#include "localization/L.h"
#include "localization/LocaleEnvironment.h"

#include <gtest/gtest.h>

using localization_test::FakePreferences;

namespace {

// Used for failure messages: {"de-CH", "en-US"} becomes "[de-CH, en-US]" and an empty list "[]".
std::string describe(const std::vector<std::string>& codes)
{
    std::string text;
    for (const auto& code : codes)
        text += (text.empty() ? "" : ", ") + code;
    return "[" + text + "]";
}

} // namespace

TEST(AppLanguage, RawValuesRoundTripAndNothingElseParses)
{
    ASSERT_EQ(AppLanguage::allCases.size(), 8u);
    EXPECT_EQ(AppLanguage::allCases.front(), AppLanguage::system);
    // `selectable` has to be `allCases` without its first element, `system`, in the same order.
    // With both end iterators given, std::equal also compares the lengths, so a language missing
    // from either list fails here.
    EXPECT_TRUE(std::equal(AppLanguage::selectable.begin(), AppLanguage::selectable.end(),
                           AppLanguage::allCases.begin() + 1, AppLanguage::allCases.end()));
    for (const AppLanguage language : AppLanguage::allCases)
        EXPECT_EQ(AppLanguage::fromRawValue(language.rawValue()), language);
    // Parsing takes the exact text: case, a trailing space or a script suffix is enough to refuse
    // it. "zh-Hans" is the code handed to the frameworks for `zh`, not its raw value.
    for (const char* other : {"", "EN", "System", "pt", "zh-Hans", "en "})
        EXPECT_EQ(AppLanguage::fromRawValue(other), std::nullopt) << other;
}

TEST(AppLanguage, ResolvesPreferredLanguageCodes)
{
    // The list is tried in order. {"zh-Hant-TW", "ja-JP"} passes over Traditional Chinese and
    // settles on `ja`; {"pt-BR", "nl"} holds nothing supported and ends at `en`. "sy" and "j"
    // begin the raw values "system" and "ja", but a mere beginning is no match, so "it-IT"
    // decides.
    const std::pair<std::vector<std::string>, AppLanguage> cases[] = {
        {{"de-CH", "en-US"}, AppLanguage::de},
        {{"zh-Hant-TW", "ja-JP"}, AppLanguage::ja},
        {{"zh-Hans-CN"}, AppLanguage::zh},
        {{"zh-TW", "fr"}, AppLanguage::fr},
        {{"zh-CN"}, AppLanguage::zh},
        {{"zh-SG"}, AppLanguage::zh},
        {{"zh"}, AppLanguage::zh},
        {{"pt-BR", "nl"}, AppLanguage::en},
        {{}, AppLanguage::en},
        // Traditional Chinese in every spelling is passed over, not taken as `zh`.
        {{"zh-Hant", "it"}, AppLanguage::it},
        {{"zh-HANT-CN", "it"}, AppLanguage::it},
        {{"zh-HK", "es"}, AppLanguage::es},
        {{"zh-MO", "de"}, AppLanguage::de},
        {{"zh-HK"}, AppLanguage::en},
        // The script wins over the region.
        {{"zh-Hans-HK"}, AppLanguage::zh},
        {{"zh-Hans-TW"}, AppLanguage::zh},
        // Comparison is case-sensitive: these match nothing.
        {{"EN", "fr"}, AppLanguage::fr},
        {{"ZH-TW", "ja"}, AppLanguage::ja},
        {{"sy", "j", "it-IT"}, AppLanguage::it},
        {{"fr-CA"}, AppLanguage::fr},
        {{"es-419"}, AppLanguage::es},
    };
    for (const auto& [codes, expected] : cases)
        EXPECT_EQ(AppLanguage::fromPreferredLanguages(codes), expected) << describe(codes);
}

TEST(AppLanguage, ResolvesLocaleEnvironments)
{
    // Designated initialisers have to follow the declaration order of the fields: language, lcAll,
    // lcMessages, lang. Fields left out keep their defaults.
    const std::pair<LocaleEnvironment, AppLanguage> cases[] = {
        {{.lang = "de_DE.UTF-8"}, AppLanguage::de},
        {{.lang = "zh_CN.UTF-8"}, AppLanguage::zh},
        {{.lang = "zh_SG.GBK"}, AppLanguage::zh},
        {{.lang = "zh_TW.Big5"}, AppLanguage::en},
        {{.lang = "zh_HK.UTF-8"}, AppLanguage::en},
        {{.language = "zh_TW:zh_CN", .lang = "en_US.UTF-8"}, AppLanguage::zh},
        {{.language = "zh_HK:ja", .lang = "zh_CN.UTF-8"}, AppLanguage::ja},
        {{.language = "pt_BR:pt:fr"}, AppLanguage::fr},
        {{.lcMessages = "it_IT.UTF-8", .lang = "de_DE.UTF-8"}, AppLanguage::it},
        {{.lcAll = "C", .lang = "fr_FR.UTF-8"}, AppLanguage::en},
        {{.lang = "C.UTF-8"}, AppLanguage::en},
        {{.lang = "POSIX"}, AppLanguage::en},
        {{.lang = "es_ES@euro"}, AppLanguage::es},
        {{}, AppLanguage::en},
    };
    for (const auto& [environment, expected] : cases) {
        // Runs both steps together. LANGUAGE=zh_TW:zh_CN becomes "zh-TW", "zh-CN"; the first is
        // passed over and the second gives `zh`, without LANG=en_US being used. LC_ALL=C yields no
        // codes, so the result is `en` although LANG names French.
        EXPECT_EQ(AppLanguage::fromPreferredLanguages(environment.preferredLanguages()), expected)
            << "LANGUAGE=" << environment.language << " LC_ALL=" << environment.lcAll
            << " LC_MESSAGES=" << environment.lcMessages << " LANG=" << environment.lang;
    }
}

TEST(AppLanguage, FromSystemFollowsTheEnvironmentOnEveryCall)
{
    localization_test::ScopedLocale locale("", "fr_FR.UTF-8");
    EXPECT_EQ(AppLanguage::fromSystem(), AppLanguage::fr);
    // LANG still names French, so Japanese can only come from the list: zh_TW is passed over and
    // ja_JP is next. A result cached by the first call would fail here.
    locale.set("zh_TW:ja_JP", "fr_FR.UTF-8");
    EXPECT_EQ(AppLanguage::fromSystem(), AppLanguage::ja);
}

TEST(AppLanguage, StoredLanguageIsSystemUnlessARawValueIsStored)
{
    // A list or a boolean under the key counts like unknown text and gives `system`, even when the
    // list holds a valid code.
    const std::pair<std::optional<FakePreferences::Value>, AppLanguage> cases[] = {
        {std::nullopt, AppLanguage::system},
        {std::string("de"), AppLanguage::de},
        {std::string("zh"), AppLanguage::zh},
        {std::string("system"), AppLanguage::system},
        {std::string("EN"), AppLanguage::system},
        {std::string("pt"), AppLanguage::system},
        {std::string("zh-Hans"), AppLanguage::system},
        {std::vector<std::string> {"de"}, AppLanguage::system},
        {true, AppLanguage::system},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new store for each row, so a value from the row before cannot answer for the nullopt
        // row, which leaves the key absent.
        FakePreferences preferences;
        if (const auto& stored = cases[i].first)
            preferences.values["appLanguage"] = *stored;
        EXPECT_EQ(AppLanguage::stored(preferences), cases[i].second) << "case " << i;
    }
}

TEST(AppLanguage, ApplyToFrameworksWritesOneCodeOrRemovesTheOverride)
{
    FakePreferences preferences;
    // Present from the start so that the last checks can show it was neither changed nor removed.
    preferences.values["appLanguage"] = std::string("fr");
    const std::pair<AppLanguage, std::string> codes[] = {
        {AppLanguage::en, "en"}, {AppLanguage::it, "it"}, {AppLanguage::es, "es"},
        {AppLanguage::fr, "fr"}, {AppLanguage::de, "de"}, {AppLanguage::zh, "zh-Hans"},
        {AppLanguage::ja, "ja"},
    };
    // All rows share one store, so each call has to replace the previous code; appending would
    // leave a list of two.
    for (const auto& [language, code] : codes) {
        AppLanguage::applyToFrameworks(language, preferences);
        EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {code}) << code;
    }

    AppLanguage::applyToFrameworks(AppLanguage::system, preferences);
    EXPECT_FALSE(preferences.values.contains("AppleLanguages"));
    AppLanguage::applyToFrameworks(AppLanguage::system, preferences); // nothing left to remove
    EXPECT_FALSE(preferences.values.contains("AppleLanguages"));
    // The chosen language is the switch's to store, not this function's.
    EXPECT_EQ(preferences.values.size(), 1u);
    EXPECT_EQ(preferences.text("appLanguage"), "fr");
}

TEST(AppLanguage, MenuNamesAreOwnNamesExceptForSystem)
{
    localization_test::ScopedTableLanguage restore;
    L::setLanguage(AppLanguage::fr);
    // The table is French at this point, so "Deutsch" shows that a language's own name does not
    // follow it. The entry for `system` does, and is checked in French and again in Japanese.
    EXPECT_EQ(AppLanguage(AppLanguage::de).menuName(), "Deutsch");
    EXPECT_EQ(AppLanguage(AppLanguage::zh).menuName(), "中文");
    EXPECT_EQ(AppLanguage(AppLanguage::system).menuName(), "Automatique (système)");
    L::setLanguage(AppLanguage::ja);
    EXPECT_EQ(AppLanguage(AppLanguage::es).menuName(), "Español");
    EXPECT_EQ(AppLanguage(AppLanguage::system).menuName(), "自動（システム）");
    // The asset name ends in the raw value, hence "Flag-zh" and not the framework code "zh-Hans".
    EXPECT_EQ(AppLanguage(AppLanguage::system).flagAssetName(), "Flag-system");
    EXPECT_EQ(AppLanguage(AppLanguage::zh).flagAssetName(), "Flag-zh");
}
