// What the fuzz targets share: a check that stops the run where an invariant breaks, and the
// input read as a stream of choices (little-endian numbers, zero once it is used up, so every
// input is a whole script).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A broken invariant ends the run at once, where libFuzzer keeps the input that did it.
#define CHECK(condition)      \
    do {                      \
        if (!(condition))     \
            __builtin_trap(); \
    } while (false)

namespace tessaro::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool Bit() { return (Byte() & 1) != 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }
    std::int64_t I64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return static_cast<std::int64_t>(v);
    }
    // The next n bytes, fewer where the input ends.
    std::vector<std::uint8_t> Take(std::size_t n) {
        n = std::min(n, size_ - pos_);
        std::vector<std::uint8_t> part(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return part;
    }
    [[nodiscard]] bool Done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace tessaro::fuzz
