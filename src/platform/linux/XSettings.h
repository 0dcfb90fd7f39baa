#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

// The settings an XSETTINGS manager publishes in the _XSETTINGS_SETTINGS property of its
// window (XFCE, MATE, Cinnamon and GNOME's settings daemons run one), as the freedesktop
// XSETTINGS format lays them out: a byte-order byte, a serial, a count, then each setting's
// type, name, serial of its last change and value, every part padded to four bytes.
struct XSettingColour {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0;

    bool operator==(const XSettingColour&) const = default;
};

using XSettingValue = std::variant<std::int32_t, std::string, XSettingColour>;

struct XSettings {
    std::uint32_t serial = 0;
    std::map<std::string, XSettingValue> values;

    // The text of a string setting; empty when it is missing or not a string.
    std::string text(const std::string& name) const;

    bool operator==(const XSettings&) const = default;

    // The property's bytes read, or nothing when they are damaged: cut short, of an unknown
    // type, with lengths that run past the end. A manager rewrites the whole property at
    // once, so half of a damaged one is no more trustworthy than none of it.
    static std::optional<XSettings> parse(std::span<const std::uint8_t> bytes);
};
