// The XSETTINGS property as managers write it, and as damaged ones might.
#include "platform/linux/XSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a property the way the format lays it out, in either byte order.
class PropertyWriter {
public:
    explicit PropertyWriter(bool bigEndian) : m_bigEndian(bigEndian)
    {
        // The first byte names the byte order, 1 for most significant first, and the next three
        // are unused.
        m_bytes = {static_cast<std::uint8_t>(bigEndian ? 1 : 0), 0, 0, 0};
    }

    // Must be the first call after construction, since it completes the 12-byte header. The count
    // is written as given and not checked against the settings that follow, so callers have to
    // keep the two in step.
    PropertyWriter& header(std::uint32_t serial, std::uint32_t count)
    {
        card(serial, 4);
        card(count, 4);
        return *this;
    }
    // The length written is that of the text alone; the zeros padded() adds after it are not
    // counted.
    PropertyWriter& text(const std::string& name, const std::string& value)
    {
        start(1, name);
        card(static_cast<std::uint32_t>(value.size()), 4);
        padded(value);
        return *this;
    }
    // The cast keeps the two's complement bits, so -98304 is written as 0xFFFE8000.
    PropertyWriter& integer(const std::string& name, std::int32_t value)
    {
        start(0, name);
        card(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    // Four channels of two bytes make eight, so the next setting starts aligned without padding.
    PropertyWriter& colour(const std::string& name, XSettingColour value)
    {
        start(2, name);
        for (const std::uint16_t channel : {value.red, value.green, value.blue, value.alpha})
            card(channel, 2);
        return *this;
    }
    Bytes bytes() const { return m_bytes; }

private:
    // Writes what all types share: type, an unused byte, name length, padded name and the serial
    // of the last change. The value has to follow at once.
    void start(std::uint8_t type, const std::string& name)
    {
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        card(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        card(7, 4); // last change
    }
    // Writes the number byte by byte, so the result does not depend on the machine's own order.
    // For 17 in two bytes the shifts are 0 and 8 in little-endian, giving 17, 0; in big-endian
    // they are 8 and 0, giving 0, 17.
    void card(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_bigEndian ? width - 1 - i : i);
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // Pads the whole buffer to a multiple of four, which equals padding the text because each text
    // starts on such a boundary. A 17-byte name gets three zeros, a 12-byte value none.
    void padded(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }

    bool m_bigEndian;
    Bytes m_bytes;
};

// RefusesDamagedProperties changes bytes at fixed offsets, so the first setting's name and value
// cannot change length without moving those offsets.
Bytes typicalProperty(bool bigEndian)
{
    return PropertyWriter(bigEndian)
        .header(42, 4)
        .text("Net/IconThemeName", "Papirus-Dark")
        .text("Gtk/FontName", "Cantarell 11")
        .integer("Xft/DPI", -98304)
        .colour("Gtk/Colour", {1, 2, 3, 65535})
        .bytes();
}

std::optional<XSettings> parse(const Bytes& bytes)
{
    return XSettings::parse(bytes);
}

TEST(XSettings, ReadsEveryTypeInBothByteOrders)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "most significant byte first" : "least significant byte first");
        const auto settings = parse(typicalProperty(bigEndian));
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->serial, 42u);
        EXPECT_EQ(settings->text("Net/IconThemeName"), "Papirus-Dark");
        EXPECT_EQ(settings->text("Gtk/FontName"), "Cantarell 11");
        EXPECT_EQ(std::get<std::int32_t>(settings->values.at("Xft/DPI")), -98304);
        EXPECT_EQ(std::get<XSettingColour>(settings->values.at("Gtk/Colour")), (XSettingColour {1, 2, 3, 65535}));
        // text() answers with an empty string both for a setting of another type and for a name
        // that is not there.
        EXPECT_EQ(settings->text("Xft/DPI"), "") << "not a string";
        EXPECT_EQ(settings->text("Net/ThemeName"), "") << "not set";
    }
}

TEST(XSettings, ReadsAPropertyWrittenOutByHand)
{
    // One string setting, little-endian: "Net/IconThemeName" (17 bytes, 3 of padding)
    // = "Breeze" (6 bytes, 2 of padding).
    const Bytes bytes = {
        0, 0, 0, 0,   5, 0, 0, 0,   1, 0, 0, 0,  // byte order, serial 5, one setting
        1, 0, 17, 0,                              // a string, name of 17 bytes
        'N', 'e', 't', '/', 'I', 'c', 'o', 'n', 'T', 'h', 'e', 'm', 'e', 'N', 'a', 'm', 'e', 0, 0, 0,
        3, 0, 0, 0,                               // last changed at serial 3
        6, 0, 0, 0, 'B', 'r', 'e', 'e', 'z', 'e', 0, 0,
    };
    // These bytes do not pass through PropertyWriter, so a mistake made alike in writer and parser
    // would still show here.
    const auto settings = parse(bytes);
    ASSERT_TRUE(settings.has_value());
    // The serial is the one in the header, 5, and not the setting's own 3.
    EXPECT_EQ(settings->serial, 5u);
    EXPECT_EQ(settings->text("Net/IconThemeName"), "Breeze");
}

TEST(XSettings, RefusesDamagedProperties)
{
    const Bytes typical = typicalProperty(false);
    // Keeps only the first bytes: cut(20) leaves 4 of the 17 name bytes, and cut(50) leaves 6 of
    // the 12 value bytes.
    const auto cut = [&](std::size_t size) { return Bytes(typical.begin(), typical.begin() + static_cast<long>(size)); };
    // Overwrites bytes in a fresh copy. In little-endian, 0xff at 15 is the high byte of the name
    // length, turning 17 into 65297, and at 41 it turns the value length 12 into 65292. Four of
    // them at 40 give 0xFFFFFFFF, which would wrap round to a small number if rounded up to a
    // multiple of four in 32 bits.
    const auto changed = [&](std::size_t at, std::uint8_t value, std::size_t count = 1) {
        Bytes bytes = typical;
        std::fill_n(bytes.begin() + static_cast<long>(at), count, value);
        return bytes;
    };
    // The first setting: its type at 12, name length at 14, name from 16, value length at
    // 40, value from 44.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"only the byte order", {0}},
        {"an unknown byte order", changed(0, 2)},
        {"cut inside the header", cut(10)},
        {"cut inside a name", cut(20)},
        {"cut inside a value", cut(50)},
        {"cut before the padding of the last value", cut(typical.size() - 1)},
        {"more settings counted than written", changed(8, 5)},
        {"an unknown type", changed(12, 3)},
        {"a name running past the end", changed(15, 0xff)},
        {"a value running past the end", changed(41, 0xff)},
        {"the largest value length", changed(40, 0xff, 4)},
    };
    // The undamaged property has to parse, or the refusals below would prove nothing.
    ASSERT_TRUE(parse(typical).has_value());
    for (const auto& damaged : cases)
        EXPECT_FALSE(parse(damaged.bytes).has_value()) << damaged.name;
}

TEST(XSettings, ANewerValueOfTheSameNameReplacesTheOlder)
{
    // The header counts written entries, so the repeated name still makes two.
    const auto settings = parse(PropertyWriter(false).header(1, 2).text("Gtk/FontName", "A 10").text("Gtk/FontName", "B 11").bytes());
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->text("Gtk/FontName"), "B 11");
}

TEST(XSettings, AnEmptyManagerHasNoSettings)
{
    // A header with a count of zero is a valid property: the result is present with no values,
    // unlike the missing result for damaged bytes.
    const auto settings = parse(PropertyWriter(true).header(0, 0).bytes());
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->values.empty());
}

} // namespace
