/*
 * Turns the raw bytes of a settings property into a map from name to typed value.
 * XSettings::parse() puts a Reader over the bytes, takes the header, then goes through the
 * settings one by one, leaving the layout of each value to readValue(). The Reader keeps a
 * position that each successful read moves on, so the reads must follow the order of the fields. A
 * read that does not fit gives nothing and ends the parse, so a caller gets the whole set or none.
 */
#include "platform/linux/XSettings.h"

namespace {

// Reads the property front to back in the byte order its first byte names.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) { }

    bool skip(std::size_t count)
    {
        // m_at stays at or below the size, so the subtraction cannot wrap, while m_at + count
        // could.
        if (count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }

    std::optional<std::uint32_t> card(std::size_t width)
    {
        if (width > m_bytes.size() - m_at)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // The most significant byte is taken first: the bytes 01 02 give 0x0102 in big-endian
            // order, and 0x0201 in the other, where the index runs backwards.
            const std::uint32_t byte = m_bytes[m_at + (m_bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        m_at += width;
        return value;
    }

    // A string of `length` bytes followed by its padding to four bytes.
    std::optional<std::string> paddedText(std::size_t length)
    {
        const std::size_t padded = (length + 3) / 4 * 4;
        // Rounding up takes 5 to 8 and leaves 8 and 0 as they are. A length near the top of size_t
        // would wrap to a small number, which the first test catches.
        if (padded < length || padded > m_bytes.size() - m_at)
            return std::nullopt;
        std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += padded;
        return text;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_bigEndian;
    std::size_t m_at = 0;
};

// These numbers are the ones in the property's bytes, so they must keep their values.
enum SettingType : std::uint32_t { integerType = 0, stringType = 1, colourType = 2 };

std::optional<XSettingValue> readValue(Reader& reader, std::uint32_t type)
{
    switch (type) {
    case integerType:
        // The cast brings back the sign: 0xFFFFFFFF becomes -1.
        if (const auto value = reader.card(4))
            return XSettingValue(static_cast<std::int32_t>(*value));
        return std::nullopt;
    case stringType: {
        const auto length = reader.card(4);
        if (!length)
            return std::nullopt;
        if (auto text = reader.paddedText(*length))
            return XSettingValue(std::move(*text));
        return std::nullopt;
    }
    // Four channels of two bytes make eight, so no padding follows.
    case colourType: {
        XSettingColour colour;
        for (std::uint16_t* channel : {&colour.red, &colour.green, &colour.blue, &colour.alpha}) {
            const auto value = reader.card(2);
            if (!value)
                return std::nullopt;
            *channel = static_cast<std::uint16_t>(*value);
        }
        return XSettingValue(colour);
    }
    // The length of an unknown type is unknown too, so the start of the next setting cannot be
    // found.
    default:
        return std::nullopt;
    }
}

} // namespace

std::string XSettings::text(const std::string& name) const
{
    const auto found = values.find(name);
    if (found == values.end())
        return {};
    const auto* text = std::get_if<std::string>(&found->second);
    return text != nullptr ? *text : std::string();
}

std::optional<XSettings> XSettings::parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes[0] > 1)
        return std::nullopt;
    Reader reader(bytes, bytes[0] == 1);
    XSettings settings;
    if (!reader.skip(4)) // the byte order, then three unused bytes
        return std::nullopt;
    const auto serial = reader.card(4);
    const auto count = reader.card(4);
    if (!serial || !count)
        return std::nullopt;
    settings.serial = *serial;
    // The count is taken from the data and reserves no memory; one that is too large ends at the
    // first read past the end.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = reader.card(1);
        if (!type || !reader.skip(1))
            return std::nullopt;
        const auto nameLength = reader.card(2);
        if (!nameLength)
            return std::nullopt;
        auto name = reader.paddedText(*nameLength);
        // Read to move past it; the value is not kept.
        const auto lastChange = reader.card(4);
        if (!name || !lastChange)
            return std::nullopt;
        auto value = readValue(reader, *type);
        if (!value)
            return std::nullopt;
        // When a name occurs twice, the later value wins.
        settings.values.insert_or_assign(std::move(*name), std::move(*value));
    }
    return settings;
}
