/*
 * Maps the app's language choice between its stored text, the codes given to frameworks and the
 * names shown in a menu. A stored choice is read back through `fromRawValue()`, with `system` as
 * the fallback. For a concrete language, the system's preferred codes are walked in order until
 * one matches. `applyToFrameworks()` writes only the frameworks' key, not the app's own.
 */
#include "localization/AppLanguage.h"

#include "localization/L.h"
#include "localization/LocaleEnvironment.h"
#include "platform/PreferencesStore.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view appLanguageKey = "appLanguage";
constexpr std::string_view frameworkLanguagesKey = "AppleLanguages";

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Traditional Chinese is not offered, so its codes must not fall through to `zh`.
// "hans" is tested before the regions: zh-Hans-HK is Simplified Chinese.
bool isTraditionalChinese(std::string_view code)
{
    std::string lower(code);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (contains(lower, "hant"))
        return true;
    if (contains(lower, "hans"))
        return false;
    // A bare "zh" or "zh-CN" reaches this point and counts as Simplified.
    return contains(lower, "-tw") || contains(lower, "-hk") || contains(lower, "-mo");
}

} // namespace

std::optional<AppLanguage> AppLanguage::fromRawValue(std::string_view raw)
{
    for (const AppLanguage language : allCases) {
        if (language.rawValue() == raw)
            return language;
    }
    return std::nullopt;
}

// These texts are what `stored()` parses and what `flagAssetName()` builds on, so changing one
// affects saved preferences and asset names alike.
std::string_view AppLanguage::rawValue() const
{
    switch (value) {
    case system: return "system";
    case en: return "en";
    case it: return "it";
    case es: return "es";
    case fr: return "fr";
    case de: return "de";
    case zh: return "zh";
    case ja: return "ja";
    }
    return "system";
}

std::optional<std::string_view> AppLanguage::frameworkCode() const
{
    switch (value) {
    case system: return std::nullopt;
    // The script is spelled out here, whereas the stored text stays "zh".
    case zh: return "zh-Hans";
    default: return rawValue();
    }
}

std::string AppLanguage::menuName() const
{
    switch (value) {
    case system: return L::automatic();
    case en: return "English";
    case it: return "Italiano";
    case es: return "Español";
    case fr: return "Français";
    case de: return "Deutsch";
    case zh: return "中文";
    case ja: return "日本語";
    }
    return L::automatic();
}

std::string AppLanguage::flagAssetName() const
{
    return "Flag-" + std::string(rawValue());
}

AppLanguage AppLanguage::fromSystem()
{
    return fromPreferredLanguages(LocaleEnvironment::current().preferredLanguages());
}

AppLanguage AppLanguage::fromPreferredLanguages(const std::vector<std::string>& codes)
{
    for (const std::string& code : codes) {
        // Skips just this code, not the search: "zh-Hant-TW" followed by "fr-CA" gives French.
        if (code.starts_with("zh") && isTraditionalChinese(code))
            continue;
        // Region and script are dropped, so "de-AT" matches "de"; a code shorter than two
        // characters is taken whole.
        const std::string_view prefix = std::string_view(code).substr(0, 2);
        for (const AppLanguage language : selectable) {
            if (language.rawValue() == prefix)
                return language;
        }
    }
    return en;
}

AppLanguage AppLanguage::stored(const PreferencesStore& preferences)
{
    const auto raw = preferences.text(appLanguageKey);
    if (!raw)
        return system;
    // Text that matches no known language is treated like a missing entry.
    return fromRawValue(*raw).value_or(system);
}

void AppLanguage::applyToFrameworks(AppLanguage language, PreferencesStore& preferences)
{
    // `system` has no code, so the key is removed and no earlier override stays behind.
    if (const auto code = language.frameworkCode())
        preferences.setTexts(frameworkLanguagesKey, {std::string(*code)});
    else
        preferences.remove(frameworkLanguagesKey);
}
