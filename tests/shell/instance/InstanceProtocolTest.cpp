/*
 * Checks the byte format of requests and replies by encoding them, passing the bytes through a
 * MessageReader and decoding the body that comes out. A message is a four-byte big-endian length
 * and a body, and the body is a row of fields with the same kind of length in front. Hand-written
 * byte strings pin the layout down where a round trip alone would not notice a change.
 */
#include "shell/instance/InstanceProtocol.h"

#include <gtest/gtest.h>

namespace {

using namespace instance_protocol;

// Strips the outer length, which the decode functions do not expect. The result is empty when the
// message is incomplete or refused.
std::optional<std::string> onlyBody(const std::string& message)
{
    MessageReader reader;
    reader.append(message);
    return reader.next();
}

TEST(InstanceProtocol, CarriesAnyBytesBothWays)
{
    // The explicit length of 13 keeps the leading zero byte, at which a plain C string would end.
    const std::string binary("\0\xff{\"not\n json", 13);
    const Request request {"import", binary};
    const auto requestBody = onlyBody(encode(request));
    ASSERT_TRUE(requestBody);
    EXPECT_EQ(decodeRequest(*requestBody), request);

    const Reply reply {1, "Import Failed: The file is not a Tilewarden layout.", binary};
    const auto replyBody = onlyBody(encode(reply));
    ASSERT_TRUE(replyBody);
    EXPECT_EQ(decodeReply(*replyBody), reply);
}

TEST(InstanceProtocol, ReaderWaitsForWholeMessagesAndKeepsTheirOrder)
{
    // A field of 70000 bytes does not fit a 16-bit length, and it arrives over thousands of
    // appends.
    const std::string stream = encode(Request {"show", {}}) + encode(Request {"export", std::string(70000, 'x')});
    MessageReader reader;
    std::vector<Request> seen;
    // Byte-sized pieces: every message boundary falls inside some piece.
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        // The first message is 16 bytes long, so the third piece (bytes 14 to 20) ends it and
        // brings the first five bytes of the second.
        reader.append(std::string_view(stream).substr(at, 7));
        // One append may complete more than one message, so the reader is drained before the next
        // piece.
        while (auto body = reader.next())
            seen.push_back(decodeRequest(*body).value());
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].command, "show");
    EXPECT_EQ(seen[1].data.size(), 70000u);
}

TEST(InstanceProtocol, RefusesOversizedAndMalformedMessages)
{
    MessageReader reader;
    // The length announces 2147483647 bytes. The reader refuses it before any body arrives, and
    // failed() tells this from merely waiting for more.
    reader.append(std::string("\x7f\xff\xff\xff", 4));
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.failed());

    EXPECT_FALSE(decodeRequest(std::string("\0\0\0\x09show", 8))); // field longer than the body
    EXPECT_FALSE(decodeRequest(std::string("\0\0\0\x04show", 8)));  // one field where two belong
    // "show" and three empty fields: 4 + 4 + 3 × 4 = 20 bytes. A third field would be the
    // activation token; a fourth has no meaning.
    const std::string fourFields("\0\0\0\x04show\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    EXPECT_FALSE(decodeRequest(fourFields));                          // four fields
    EXPECT_FALSE(decodeReply(std::string("\0\0\0\x02ok\0\0\0\0\0\0\0\0", 14))); // status not a number
}

TEST(InstanceProtocol, ActivationTokenTravelsOnlyWhenThereIsOne)
{
    // Without a token: byte for byte the two-field request every launcher reads.
    EXPECT_EQ(encode(Request {"show", {}}), std::string("\0\0\0\x0c\0\0\0\x04show\0\0\0\0", 16));
    // The body is 4 + 6 + 4 = 14 bytes, and the absent third field decodes as an empty token.
    EXPECT_EQ(decodeRequest(std::string("\0\0\0\x06toggle\0\0\0\0", 14)), (Request {"toggle", {}, {}}));

    const Request withToken {"toggle", {}, "sway-token-42"};
    const auto body = onlyBody(encode(withToken));
    ASSERT_TRUE(body);
    EXPECT_EQ(decodeRequest(*body), withToken);
}

} // namespace
