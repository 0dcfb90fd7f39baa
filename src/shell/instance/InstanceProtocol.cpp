/*
 * Packs requests and replies into length-prefixed messages and unpacks them again. Both encoders
 * go through one framing function, and both decoders through one splitter that checks the field
 * count before any field is read. The reader sits in front of the decoders: it strips the outer
 * length, so they get a bare body, while the encoders return the whole message with its prefix.
 */
#include "shell/instance/InstanceProtocol.h"

#include <charconv>

namespace instance_protocol {

namespace {

// Writes the highest byte first whatever the machine's byte order: 300 becomes 0, 0, 1, 44.
void appendLength(std::string& out, std::size_t length)
{
    const auto value = static_cast<std::uint32_t>(length);
    out.push_back(static_cast<char>((value >> 24) & 0xff));
    out.push_back(static_cast<char>((value >> 16) & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
    out.push_back(static_cast<char>(value & 0xff));
}

std::optional<std::uint32_t> readLength(std::string_view bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte from 0x80 up could be sign-extended and overwrite the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

// The fields "show" and "" give a body of 4 + 4 + 4 + 0 = 12 bytes, and 16 with the outer length.
std::string message(const std::vector<std::string_view>& fields)
{
    std::string body;
    for (const auto field : fields) {
        appendLength(body, field.size());
        body.append(field);
    }
    std::string out;
    appendLength(out, body.size());
    out += body;
    return out;
}

// Between `fewest` and `most` fields filling the body, or nothing.
std::optional<std::vector<std::string_view>> fields(std::string_view body, std::size_t fewest, std::size_t most)
{
    // The results are views into the body, so the decoders copy them before returning.
    std::vector<std::string_view> result;
    while (!body.empty()) {
        const auto length = readLength(body);
        // A successful readLength proves at least four bytes, so the subtraction cannot wrap.
        if (!length || body.size() - 4 < *length)
            return std::nullopt;
        result.push_back(body.substr(4, *length));
        body.remove_prefix(4 + *length);
    }
    if (result.size() < fewest || result.size() > most)
        return std::nullopt;
    return result;
}

} // namespace

std::string encode(const Request& request)
{
    if (request.activationToken.empty())
        return message({request.command, request.data});
    return message({request.command, request.data, request.activationToken});
}

std::string encode(const Reply& reply)
{
    const std::string status = std::to_string(reply.status);
    return message({status, reply.message, reply.data});
}

std::optional<Request> decodeRequest(std::string_view body)
{
    const auto parts = fields(body, 2, 3);
    if (!parts)
        return std::nullopt;
    Request request {std::string((*parts)[0]), std::string((*parts)[1])};
    if (parts->size() == 3)
        request.activationToken = (*parts)[2];
    return request;
}

std::optional<Reply> decodeReply(std::string_view body)
{
    const auto parts = fields(body, 3, 3);
    if (!parts)
        return std::nullopt;
    const std::string_view status = (*parts)[0];
    Reply reply;
    const auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), reply.status);
    // The number must fill the field: "1x" and an empty field are both malformed.
    if (error != std::errc {} || end != status.data() + status.size())
        return std::nullopt;
    reply.message = (*parts)[1];
    reply.data = (*parts)[2];
    return reply;
}

// Nothing is removed until a body is complete, so a partial message stays for the next call; bytes
// after it stay as well. A length of zero yields an empty body, which differs from nothing.
std::optional<std::string> MessageReader::next()
{
    const auto length = readLength(m_buffer);
    if (!length)
        return std::nullopt;
    // Tested before waiting for the body, so an oversized announcement is caught as soon as its
    // four length bytes are in.
    if (*length > maxMessageSize) {
        m_failed = true;
        return std::nullopt;
    }
    if (m_buffer.size() - 4 < *length)
        return std::nullopt;
    std::string body = m_buffer.substr(4, *length);
    m_buffer.erase(0, 4 + *length);
    return body;
}

} // namespace instance_protocol
