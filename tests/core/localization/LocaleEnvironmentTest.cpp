#include "localization/LocaleEnvironment.h"

#include "LocalizationTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct EnvironmentCase {
    LocaleEnvironment environment;
    std::vector<std::string> expected;
};

} // namespace

TEST(LocaleEnvironment, TurnsLocaleVariablesIntoLanguageCodes)
{
    const EnvironmentCase cases[] = {
        // $LANGUAGE is a list and wins over everything else.
        {{.language = "de_CH:en_US", .lang = "fr_FR.UTF-8"}, {"de-CH", "en-US"}},
        {{.language = "de::fr"}, {"de", "fr"}},
        {{.language = "C:es_ES.UTF-8"}, {"es-ES"}},
        {{.language = "C", .lang = "de_DE.UTF-8"}, {}},
        // Otherwise only the first variable that is set counts, even when it names no language.
        {{.lcAll = "fr_FR.UTF-8", .lcMessages = "it_IT", .lang = "de_DE"}, {"fr-FR"}},
        {{.lcMessages = "ja_JP.eucJP", .lang = "de_DE"}, {"ja-JP"}},
        {{.lcAll = "C", .lang = "de_DE.UTF-8"}, {}},
        // Codesets and modifiers go, in either order of appearance.
        {{.lang = "sr_RS.UTF-8@latin"}, {"sr-RS"}},
        {{.lang = "de_AT@euro"}, {"de-AT"}},
        {{.lang = "zh_Hans_CN.GB18030"}, {"zh-Hans-CN"}},
        {{.lang = "C.UTF-8"}, {}},
        {{.lang = "POSIX"}, {}},
        {{.lang = ".UTF-8"}, {}},
        {{}, {}},
    };
    for (const auto& [environment, expected] : cases) {
        SCOPED_TRACE("LANGUAGE=" + environment.language + " LC_ALL=" + environment.lcAll
                     + " LC_MESSAGES=" + environment.lcMessages + " LANG=" + environment.lang);
        EXPECT_EQ(environment.preferredLanguages(), expected);
    }
}

TEST(LocaleEnvironment, ReadsTheProcessEnvironment)
{
    localization_test::ScopedLocale locale("", "it_IT.UTF-8");
    ::setenv("LC_MESSAGES", "", 1); // empty means unset
    EXPECT_EQ(LocaleEnvironment::current().preferredLanguages(), std::vector<std::string> {"it-IT"});

    locale.set("pt_BR:ja", "it_IT.UTF-8");
    EXPECT_EQ(LocaleEnvironment::current().preferredLanguages(), (std::vector<std::string> {"pt-BR", "ja"}));
}
