#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a second start of the program and the running launcher say to each other over the
// instance socket. A message is a 32-bit big-endian length followed by that many bytes,
// which hold the message's fields, each again a length followed by its bytes. Fields are
// raw bytes, so that an import file that is not even text travels unchanged.
namespace instance_protocol {

// Requests: "reopen", "background" (answered; a running launcher is left as it is),
// "toggle", "show", "hide", "export", "import" (data: the file's bytes), "restore-backup"
// (data: the backup's name), "rescan". A start from the desktop on Wayland passes on the
// activation token it was given, so that the launcher it asks to show may come to the
// front. The token travels as a third field only when there is one: a request without it
// is what launchers before the field expect, and they refuse a third field as malformed.
struct Request {
    std::string command;
    std::string data;
    std::string activationToken; // empty: none

    friend bool operator==(const Request&, const Request&) = default;
};

// status 0: done (data: the exchange document for "export"); 1: the command failed, and
// message holds the localized title and the error's description.
struct Reply {
    int status = 0;
    std::string message;
    std::string data;

    friend bool operator==(const Reply&, const Reply&) = default;
};

// What a launcher answers (status 1) to a request it cannot read, a request with a field it
// does not know among them.
inline constexpr std::string_view malformedRequest = "malformed request";

// Far above any layout; a peer announcing more is not talking this protocol.
inline constexpr std::uint32_t maxMessageSize = 64u << 20;

std::string encode(const Request& request);
std::string encode(const Reply& reply);
// The fields of one message body (without its length prefix); nothing when malformed.
std::optional<Request> decodeRequest(std::string_view body);
std::optional<Reply> decodeReply(std::string_view body);

// Collects bytes as they arrive and cuts them into message bodies.
class MessageReader {
public:
    void append(std::string_view bytes) { m_buffer.append(bytes); }
    // The next complete body, if one has arrived.
    std::optional<std::string> next();
    // The peer announced a message larger than maxMessageSize.
    bool failed() const { return m_failed; }

private:
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace instance_protocol
