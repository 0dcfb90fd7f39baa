#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit UUID. Its text form is the canonical 8-4-4-4-12 form in upper case.
struct Uuid {
    std::array<std::uint8_t, 16> bytes {};

    // Accepts upper- and lower-case hexadecimal digits in the canonical grouping.
    static std::optional<Uuid> parse(std::string_view text);
    // A random version-4 UUID.
    static Uuid random();

    std::string toString() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

struct UuidHash {
    std::size_t operator()(const Uuid& uuid) const;
};
