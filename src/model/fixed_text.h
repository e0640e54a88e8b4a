#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/text_encoding.h"

namespace tessaro {

// A NUL-terminated UTF-16 text in a fixed array of N characters, as the display records hold
// them. Assignments cut the text to N - 1 characters, so it never overruns its capacity.
template <std::size_t N>
class FixedText {
    static_assert(N >= 1);

public:
    static constexpr std::size_t kCapacity = N;

    void Clear() { chars_.fill(u'\0'); }

    void Assign(std::u16string_view text) {
        const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
        for (std::size_t i = 0; i < n; ++i)
            chars_[i] = text[i];
        for (std::size_t i = n; i < N; ++i)
            chars_[i] = u'\0';
    }
    // Each byte widened to one character (ASCII and Latin-1 texts).
    void AssignBytes(std::string_view text) {
        const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
        for (std::size_t i = 0; i < n; ++i) {
            chars_[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
        }
        for (std::size_t i = n; i < N; ++i)
            chars_[i] = u'\0';
    }

    // The text up to its first NUL.
    [[nodiscard]] std::u16string_view View() const {
        std::size_t n = 0;
        while (n < N && chars_[n] != u'\0')
            ++n;
        return {chars_.data(), n};
    }
    [[nodiscard]] std::string Utf8() const { return Utf16ToUtf8(View()); }
    [[nodiscard]] bool Empty() const { return chars_[0] == u'\0'; }
    [[nodiscard]] const char16_t* c_str() const { return chars_.data(); }

    friend bool operator==(const FixedText&, const FixedText&) = default;

private:
    std::array<char16_t, N> chars_{};
};

}  // namespace tessaro
