#pragma once

#include <chrono>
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

// The point in time every wait of one exchange is measured against.
using Deadline = std::chrono::steady_clock::time_point;
[[nodiscard]] Deadline DeadlineIn(int timeoutMs);
// Milliseconds left until `deadline`, never negative.
[[nodiscard]] int MsUntil(Deadline deadline);

// A connected Unix stream socket; invalid with `error` filled on failure. Waits at most
// `timeoutMs` for the listener to take the connection (its backlog may be full while it serves
// someone else); a negative value waits as long as it takes.
[[nodiscard]] UniqueFd ConnectUnixSocket(const std::string& path, std::string* error = nullptr,
                                         int timeoutMs = -1);
// A listening Unix stream socket at `path`; a stale socket file left there is replaced, one
// that a running server still answers on is refused.
[[nodiscard]] UniqueFd ListenUnixSocket(const std::string& path, std::string* error = nullptr);

// Writes all of `bytes`; false when the peer has not taken them by `deadline`.
[[nodiscard]] bool SendAll(int fd, std::span<const std::uint8_t> bytes, Deadline deadline);
[[nodiscard]] inline bool SendAll(int fd, std::span<const std::uint8_t> bytes, int timeoutMs) {
    return SendAll(fd, bytes, DeadlineIn(timeoutMs));
}

enum class FrameReadResult { Payload, Closed, Broken, Timeout };

// Reads until `assembler` holds a whole payload, the peer closes, the stream breaks or
// `deadline` passes. A peer that trickles bytes gets no more time than a silent one.
[[nodiscard]] FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                                          std::vector<std::uint8_t>& payload, Deadline deadline);
[[nodiscard]] inline FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                                                 std::vector<std::uint8_t>& payload,
                                                 int timeoutMs) {
    return ReadPayload(fd, assembler, payload, DeadlineIn(timeoutMs));
}

// True when bytes (or the end of the stream) are waiting to be read right now.
[[nodiscard]] bool Readable(int fd);

}  // namespace tessaro
