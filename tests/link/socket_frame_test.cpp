/*
 * Checks the wire format in both directions: requests and replies are encoded and compared byte
 * for byte or parsed back, malformed payloads must be refused, and a stream of bytes must be cut
 * back into its frames. A frame is a four-byte little-endian payload length followed by the
 * payload. Request payloads open with an operation byte, reply payloads with a status byte. A
 * reply does not name its operation, so ParseReply is told which one is being answered.
 */
#include "link/socket_frame.h"

#include <gtest/gtest.h>

namespace tessaro::hidsocket {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SocketFrame, RequestsEncodeAsTheContractSays) {
    Request count;
    count.op = Op::Count;
    count.vendorId = 0x10C4;
    count.productId = 0x82CD;
    EXPECT_EQ(EncodeRequest(count), (Bytes{1, 0xC4, 0x10, 0xCD, 0x82}));

    Request get;
    get.op = Op::GetInput;
    get.handle = 0x01020304;
    get.length = 64;
    get.reportId = 5;
    EXPECT_EQ(EncodeRequest(get), (Bytes{4, 4, 3, 2, 1, 64, 0, 5}));

    Request set;
    set.op = Op::SetOutput;
    set.handle = 7;
    set.data = {3, 0};
    // Frame puts the payload length in front: 1 operation byte, 4 for the handle, 2 for the data
    // length and 2 of data make 9.
    EXPECT_EQ(Frame(EncodeRequest(set)), (Bytes{9, 0, 0, 0, 5, 7, 0, 0, 0, 2, 0, 3, 0}));

    for (const Request& r : {count, get, set})
        EXPECT_EQ(ParseRequest(EncodeRequest(r)), r);
}

TEST(SocketFrame, RepliesRoundTripAndFailuresCarryNoFields) {
    Reply device;
    device.product = "RXA Sound";
    device.path = "sim:/0";
    EXPECT_EQ(ParseReply(Op::Device, EncodeReply(Op::Device, device)), device);

    Reply open;
    open.handle = 9;
    open.inputLength = 64;
    open.outputLength = 32;
    EXPECT_EQ(EncodeReply(Op::Open, open), (Bytes{0, 9, 0, 0, 0, 64, 0, 32, 0}));

    // A non-zero status ends the reply, so the count of 99 set here must not be encoded.
    Reply failed;
    failed.status = 1;
    failed.count = 99;
    EXPECT_EQ(EncodeReply(Op::Count, failed), (Bytes{1}));
    // The 64 bytes asked for bind only a successful reply; a failure is complete with its status
    // alone.
    EXPECT_EQ(ParseReply(Op::GetInput, Bytes{2}, 64)->status, 2);
}

struct BadReply {
    const char* what;
    Op op;
    Bytes payload;
    // Report length asked for, report ID included: {0, 5, 1, 2} holds a status and 3 report bytes,
    // so it fails against 4.
    std::uint16_t expected;
};

TEST(SocketFrame, MalformedRepliesAreRejected) {
    const BadReply cases[] = {
        {"empty", Op::Count, {}, 0},
        {"count cut short", Op::Count, {0, 1, 0, 0}, 0},
        {"count with trailing byte", Op::Count, {0, 1, 0, 0, 0, 9}, 0},
        {"string past the end", Op::Device, {0, 5, 'R', 'X'}, 0},
        {"second string missing", Op::Device, {0, 1, 'R'}, 0},
        {"report shorter than asked", Op::GetInput, {0, 5, 1, 2}, 4},
        {"report longer than asked", Op::GetInput, {0, 5, 1, 2, 3, 4}, 4},
        {"open cut short", Op::Open, {0, 1, 0, 0, 0, 64}, 0},
        {"failure with fields behind it", Op::Count, {1, 2, 0, 0, 0}, 0},
        {"failed report with the report behind it", Op::GetInput, {1, 5, 1, 2, 3}, 4},
    };
    for (const BadReply& c : cases)
        EXPECT_FALSE(ParseReply(c.op, c.payload, c.expected)) << c.what;
}

TEST(SocketFrame, MalformedRequestsAreRejected) {
    const Bytes cases[] = {
        {},                        // no operation
        {0},                       // unknown operation
        {7, 0, 0},                 // unknown operation
        {1, 0xC4, 0x10, 0xCD},     // count cut short
        {5, 1, 0, 0, 0, 4, 0, 3},  // set-output data shorter than its length
        {6, 1, 0, 0, 0, 0},        // close with a trailing byte
    };
    for (const Bytes& payload : cases)
        EXPECT_FALSE(ParseRequest(payload));
}

TEST(FrameAssembler, SplitsAStreamFedByteByByte) {
    Bytes stream = Frame(Bytes{1, 2, 3});
    const Bytes second = Frame(Bytes{});
    stream.insert(stream.end(), second.begin(), second.end());
    FrameAssembler assembler;
    std::vector<Bytes> got;
    // Draining after each byte shows that a partial frame yields nothing. The empty payload still
    // counts as a frame, so Next signals one by a filled optional, not by payload size.
    for (std::uint8_t byte : stream) {
        assembler.Feed(std::span(&byte, 1));
        while (auto payload = assembler.Next())
            got.push_back(*payload);
    }
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 2, 3}, {}}));
    EXPECT_EQ(assembler.Buffered(), 0u);
}

TEST(FrameAssembler, OversizedFrameBreaksTheStreamForGood) {
    FrameAssembler assembler;
    const Bytes header{0x01, 0x10, 0, 0};  // 4097 bytes announced
    // Only the header is fed: the announced length alone must break the stream.
    assembler.Feed(header);
    EXPECT_FALSE(assembler.Next());
    EXPECT_TRUE(assembler.Broken());
    assembler.Feed(Frame(Bytes{1}));
    EXPECT_FALSE(assembler.Next());
    EXPECT_TRUE(Frame(Bytes(kMaxFrameBytes + 1)).empty());
    EXPECT_EQ(Frame(Bytes(kMaxFrameBytes)).size(), kMaxFrameBytes + 4);
}

}  // namespace
}  // namespace tessaro::hidsocket
