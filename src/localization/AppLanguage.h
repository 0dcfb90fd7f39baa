#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PreferencesStore;

// A language of the user interface, or `system` for "follow the user's preferred
// languages". Used like an enumeration (`AppLanguage::de`, `switch (language)`), with the
// language's texts and rules as members.
struct AppLanguage {
    enum Case : unsigned char { system, en, it, es, fr, de, zh, ja };

    constexpr AppLanguage() = default;
    constexpr AppLanguage(Case value) : value(value) { }
    constexpr operator Case() const { return value; }

    // Every case in declaration order, and every case but `system`.
    static constexpr std::array<Case, 8> allCases {system, en, it, es, fr, de, zh, ja};
    static constexpr std::array<Case, 7> selectable {en, it, es, fr, de, zh, ja};

    // Exactly the eight raw values, case-sensitive; nothing for any other text.
    static std::optional<AppLanguage> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;

    // The code the platform frameworks are given ("zh-Hans" for `zh`); none for `system`.
    std::optional<std::string_view> frameworkCode() const;
    // The language's own name, the same in every interface language; for `system` the
    // text `L::automatic()` in the current language.
    std::string menuName() const;
    // "Flag-" followed by the raw value; the picture shown beside `menuName()`.
    std::string flagAssetName() const;

    // The first of the user's preferred languages that the interface speaks, `en` when
    // none does; never `system`. Reads the environment on every call, so a change of the
    // user's preferences is followed without a restart.
    static AppLanguage fromSystem();
    // The same rule applied to a list of language codes such as "de-CH" or "zh-Hans-CN".
    static AppLanguage fromPreferredLanguages(const std::vector<std::string>& codes);

    // The language stored under "appLanguage"; `system` when it is absent or not a raw value.
    static AppLanguage stored(const PreferencesStore& preferences);

    // Tells the platform's own dialogs which translation to use: stores a one-element
    // "AppleLanguages" list for a real language, removes the key for `system`.
    static void applyToFrameworks(AppLanguage language, PreferencesStore& preferences);

    Case value = system;
};

template <>
struct std::hash<AppLanguage> {
    std::size_t operator()(AppLanguage language) const noexcept { return language.value; }
};
