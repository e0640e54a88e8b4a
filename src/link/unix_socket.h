#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/socket_frame.h"

namespace tessaro {

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset();

private:
    int fd_ = -1;
};

// A connected Unix stream socket; invalid with `error` filled on failure.
[[nodiscard]] UniqueFd ConnectUnixSocket(const std::string& path, std::string* error = nullptr);
// A listening Unix stream socket at `path`; a stale socket file left there is replaced.
[[nodiscard]] UniqueFd ListenUnixSocket(const std::string& path, std::string* error = nullptr);

// Writes all of `bytes`, waiting at most `timeoutMs` for the peer to take them.
[[nodiscard]] bool SendAll(int fd, std::span<const std::uint8_t> bytes, int timeoutMs);

enum class FrameReadResult { Payload, Closed, Broken, Timeout };

// Reads until `assembler` holds a whole payload, the peer closes, the stream breaks or
// `timeoutMs` passes without progress.
[[nodiscard]] FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                                          std::vector<std::uint8_t>& payload, int timeoutMs);

}  // namespace tessaro
