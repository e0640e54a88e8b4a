/*
 * Translates the requests and replies of the HID socket transport to and from bytes, and cuts a
 * byte stream back into messages. A payload starts with an operation or status byte, followed by
 * fields in a fixed order without tags, so each encoder and its parser must be changed together.
 * Replies do not name their operation: the side that reads one has to remember what it asked.
 * Frame puts the length in front of a payload; on the receiving side bytes go into Feed, and Next
 * is called until it returns nothing.
 */
#include "link/socket_frame.h"

#include <algorithm>

#include "model/byte_order.h"

namespace tessaro::hidsocket {
namespace {

// Appends fields in the order of the calls, with no padding between them. The encoders move the
// finished buffer out at the end.
class Writer {
public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        std::uint8_t b[2];
        StoreLE16(b, v);
        bytes.insert(bytes.end(), b, b + 2);
    }
    void U32(std::uint32_t v) {
        std::uint8_t b[4];
        StoreLE32(b, v);
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Str(std::string_view text) {
        // The length travels in one byte, so a longer text is cut: of 300 bytes the first 255 are
        // sent, and the count written matches them.
        const std::size_t n = std::min<std::size_t>(text.size(), 255);
        U8(static_cast<std::uint8_t>(n));
        bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Bytes(std::span<const std::uint8_t> data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t> bytes;
};

// Every read checks the remaining length first; after one failed read all reads fail.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool U8(std::uint8_t& v) {
        if (!Have(1))
            return false;
        v = data_[pos_++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (!Have(2))
            return false;
        v = LoadLE16(&data_[pos_]);
        pos_ += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (!Have(4))
            return false;
        v = LoadLE32(&data_[pos_]);
        pos_ += 4;
        return true;
    }
    bool Str(std::string& text) {
        std::uint8_t n = 0;
        // When the text is cut short the length byte has already been consumed, but the failed
        // check makes every later read fail as well, so nothing is read from the wrong place.
        if (!U8(n) || !Have(n))
            return false;
        text.assign(reinterpret_cast<const char*>(&data_[pos_]), n);
        pos_ += n;
        return true;
    }
    bool Bytes(std::size_t n, std::vector<std::uint8_t>& out) {
        if (!Have(n))
            return false;
        out.assign(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }
    // True only if no read failed and nothing is left over; the parsers use it to refuse payloads
    // with extra bytes.
    [[nodiscard]] bool AtEnd() const { return ok_ && pos_ == data_.size(); }

private:
    bool Have(std::size_t n) {
        // Once false, ok_ stays false. pos_ moves only after a successful check, so it never
        // passes the end and the subtraction cannot wrap.
        ok_ = ok_ && data_.size() - pos_ >= n;
        return ok_;
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> payload) {
    // An empty result can only mean a payload over the limit, since an empty payload still gives a
    // header. The receiver's assembler applies the same limit.
    if (payload.size() > kMaxFrameBytes)
        return {};
    std::vector<std::uint8_t> frame(kFrameHeaderBytes + payload.size());
    StoreLE32(frame.data(), static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + kFrameHeaderBytes);
    return frame;
}

std::vector<std::uint8_t> EncodeRequest(const Request& request) {
    Writer w;
    // The operation goes first because ParseRequest chooses the remaining fields by it. A Close of
    // handle 5 is the operation byte followed by 05 00 00 00.
    w.U8(static_cast<std::uint8_t>(request.op));
    switch (request.op) {
        case Op::Count:
            w.U16(request.vendorId);
            w.U16(request.productId);
            break;
        case Op::Device:
        case Op::Open:
            w.U32(request.index);
            w.U16(request.vendorId);
            w.U16(request.productId);
            break;
        case Op::GetInput:
            w.U32(request.handle);
            w.U16(request.length);
            w.U8(request.reportId);
            break;
        case Op::SetOutput:
            w.U32(request.handle);
            w.U16(static_cast<std::uint16_t>(request.data.size()));
            w.Bytes(request.data);
            break;
        case Op::Close:
            w.U32(request.handle);
            break;
        case Op::Lock:
            w.U32(request.handle);
            w.U8(request.mode);
            break;
    }
    // The buffer is a member of a local object, so without the move it would be copied.
    return std::move(w.bytes);
}

std::optional<Request> ParseRequest(std::span<const std::uint8_t> payload) {
    Reader r(payload);
    Request request;
    std::uint8_t op = 0;
    if (!r.U8(op))
        return std::nullopt;
    // The byte may be no known operation at this point; the default case below turns those away.
    request.op = static_cast<Op>(op);
    bool ok = false;
    switch (request.op) {
        case Op::Count:
            ok = r.U16(request.vendorId) && r.U16(request.productId);
            break;
        case Op::Device:
        case Op::Open:
            // The reads run left to right and stop at the first failure, so their order here is
            // the order on the wire.
            ok = r.U32(request.index) && r.U16(request.vendorId) && r.U16(request.productId);
            break;
        case Op::GetInput:
            ok = r.U32(request.handle) && r.U16(request.length) && r.U8(request.reportId);
            break;
        case Op::SetOutput: {
            std::uint16_t length = 0;
            // The length has to be read before the data, which is then copied into the request, so
            // the request does not depend on the payload's memory.
            ok = r.U32(request.handle) && r.U16(length) && r.Bytes(length, request.data);
            break;
        }
        case Op::Close:
            ok = r.U32(request.handle);
            break;
        case Op::Lock:
            // Only modes 0 and 1 are accepted, so the code that acts on a parsed request never
            // meets another value.
            ok = r.U32(request.handle) && r.U8(request.mode) && request.mode <= 1;
            break;
        default:
            return std::nullopt;
    }
    // Bytes left over are refused as firmly as missing ones: either way the two ends disagree
    // about the layout.
    if (!ok || !r.AtEnd())
        return std::nullopt;
    return request;
}

std::vector<std::uint8_t> EncodeReply(Op op, const Reply& reply) {
    Writer w;
    w.U8(reply.status);
    // A failed reply is the status byte alone; whatever else the reply holds is not sent.
    if (reply.status != 0)
        return std::move(w.bytes);
    switch (op) {
        case Op::Count:
            w.U32(reply.count);
            break;
        case Op::Device:
            w.Str(reply.product);
            w.Str(reply.path);
            break;
        case Op::Open:
            w.U32(reply.handle);
            w.U16(reply.inputLength);
            w.U16(reply.outputLength);
            break;
        case Op::GetInput:
            // The report is sent without a length, because the asker knows how many bytes it
            // requested and passes that number to ParseReply.
            w.Bytes(reply.report);
            break;
        case Op::SetOutput:
        case Op::Close:
        case Op::Lock:
            // Success has nothing to add for these, so the status byte is the whole reply.
            break;
    }
    return std::move(w.bytes);
}

// The operation and expectedLength must come from the request being answered, as the payload names
// neither. expectedLength matters for GetInput alone.
std::optional<Reply> ParseReply(Op op, std::span<const std::uint8_t> payload,
                                std::uint16_t expectedLength) {
    Reader r(payload);
    Reply reply;
    if (!r.U8(reply.status))
        return std::nullopt;
    if (reply.status != 0)  // a failure carries no fields
        return r.AtEnd() ? std::optional<Reply>(reply) : std::nullopt;
    bool ok = false;
    switch (op) {
        case Op::Count:
            ok = r.U32(reply.count);
            break;
        case Op::Device:
            ok = r.Str(reply.product) && r.Str(reply.path);
            break;
        case Op::Open:
            ok = r.U32(reply.handle) && r.U16(reply.inputLength) && r.U16(reply.outputLength);
            break;
        case Op::GetInput:
            // The report must have exactly the expected length. If 64 bytes are expected, 63 fail
            // this read and 65 fail the check for leftovers below.
            ok = r.Bytes(expectedLength, reply.report);
            break;
        case Op::SetOutput:
        case Op::Close:
        case Op::Lock:
            ok = true;
            break;
        default:
            return std::nullopt;
    }
    if (!ok || !r.AtEnd())
        return std::nullopt;
    return reply;
}

void FrameAssembler::Feed(std::span<const std::uint8_t> bytes) {
    // After an impossible length there is no telling where the next frame begins, so further input
    // is dropped and the connection cannot recover.
    if (broken_)
        return;
    // Drop consumed bytes before growing, so a long-lived connection does not keep them.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> FrameAssembler::Next() {
    if (broken_ || Buffered() < kFrameHeaderBytes)
        return std::nullopt;
    const std::uint32_t length = LoadLE32(&buffer_[start_]);
    // Checked as soon as the header is in, before waiting for the payload, so a bogus length
    // cannot make the buffer grow towards it.
    if (length > kMaxFrameBytes) {
        broken_ = true;
        buffer_.clear();
        start_ = 0;
        return std::nullopt;
    }
    // The header stays in the buffer and is read again on the next call. With a length of 10 and
    // only 8 payload bytes here, nothing is consumed until the other 2 arrive.
    if (Buffered() - kFrameHeaderBytes < length)
        return std::nullopt;
    const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kFrameHeaderBytes);
    std::vector<std::uint8_t> payload(first, first + length);
    // Only the offset moves, so several frames that arrived together can be taken one after
    // another without shifting the buffer each time; the next Feed removes them. The payload
    // returned is a copy and outlives that.
    start_ += kFrameHeaderBytes + length;
    return payload;
}

}  // namespace tessaro::hidsocket
