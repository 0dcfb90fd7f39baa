/*
 * Builds startup notification texts as plain strings and sends nothing itself. The message
 * functions append ` KEY="value"` pairs to a "new:" or "remove:" prefix through one quoting
 * helper, while ids are cleaned byte by byte instead of quoted. The id given to removeMessage must
 * be the one its "new:" message carried, since it names the launch to end.
 */
#include "platform/linux/StartupNotification.h"

namespace startup_notification {

namespace {

// Works on bytes, so '_' becomes '-' and a two-byte UTF-8 letter becomes "--".
std::string idPart(std::string_view text)
{
    std::string part;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
        part += plain ? c : '-';
    }
    return part;
}

// Values are always quoted; inside quotes only '"' and '\' need a backslash.
void appendPair(std::string& message, std::string_view key, std::string_view value)
{
    message += ' ';
    message += key;
    message += "=\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    message += '"';
}

void appendIfGiven(std::string& message, std::string_view key, std::string_view value)
{
    if (!value.empty())
        appendPair(message, key, value);
}

} // namespace

std::string makeId(std::string_view launcher, long processID, unsigned counter, std::string_view host,
                   std::uint32_t timestamp)
{
    // For example "my_app", 42, 3, "pc" and 1000 give "my-app-42-3-pc_TIME1000".
    return idPart(launcher) + '-' + std::to_string(processID) + '-' + std::to_string(counter) + '-' + idPart(host)
        + "_TIME" + std::to_string(timestamp);
}

std::string newMessage(const Sequence& sequence)
{
    std::string message = "new:";
    appendPair(message, "ID", sequence.id);
    appendPair(message, "NAME", sequence.name);
    appendPair(message, "SCREEN", std::to_string(sequence.screen));
    appendIfGiven(message, "BIN", sequence.bin);
    appendIfGiven(message, "ICON", sequence.icon);
    // Tests for presence, not value, so workspace 0 is still sent.
    if (sequence.desktop)
        appendPair(message, "DESKTOP", std::to_string(*sequence.desktop));
    appendPair(message, "TIMESTAMP", std::to_string(sequence.timestamp));
    appendIfGiven(message, "WMCLASS", sequence.wmClass);
    appendIfGiven(message, "APPLICATION_ID", sequence.applicationId);
    return message;
}

std::string removeMessage(std::string_view id)
{
    std::string message = "remove:";
    appendPair(message, "ID", id);
    return message;
}

} // namespace startup_notification
