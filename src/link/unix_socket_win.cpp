// The socket calls of unix_socket.h on Windows, through Winsock. Windows 10 has AF_UNIX
// stream sockets; Wine does not, and there the TCP address is the one that works.
#include <winsock2.h>
#include <ws2tcpip.h>
// afunix.h needs the Winsock types first.
#include <afunix.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "link/unix_socket.h"
#include "link/winsock_win.h"

namespace tessaro {

namespace winsock {

// The outcome of the one WSAStartup call is kept, so later callers, on whatever thread, get the
// same answer and a failure is not tried again.
bool Start(std::string* error) {
    static std::once_flag once;
    static int result = 0;
    std::call_once(once, [] {
        WSADATA data;
        result = ::WSAStartup(MAKEWORD(2, 2), &data);
    });
    if (result != 0 && error != nullptr)
        *error = "Winsock could not be started (error " + std::to_string(result) + ")";
    return result == 0;
}

std::string Error(const std::string& what) {
    // Read first, before another system call can replace it. For the same reason callers must
    // build the message straight after the call that failed.
    const int code = ::WSAGetLastError();
    // FormatMessageA allocates the text and stores its address here, hence the cast; it stays null
    // when no text is found.
    char* text = nullptr;
    ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = text != nullptr ? text : "";
    if (text != nullptr)
        ::LocalFree(text);
    // System messages tend to end in a full stop and a line break, which would look odd inside a
    // longer message. If nothing is left, the number is given instead, as in "error 10061".
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
        words.pop_back();
    if (words.empty())
        words = "error " + std::to_string(code);
    return what + ": " + words;
}

int ToFd(SOCKET socket) {
    // INVALID_SOCKET is the largest SOCKET value and would also meet the range test below, so it
    // is sorted out first and closesocket is not called on it.
    if (socket == INVALID_SOCKET)
        return -1;
    if (socket > static_cast<SOCKET>(INT_MAX)) {
        ::closesocket(socket);
        return -1;
    }
    return static_cast<int>(socket);
}

bool SetBlocking(SOCKET socket, bool blocking) {
    // FIONBIO is switched on by a non-zero value, so the flag is the reverse of `blocking`.
    u_long nonBlocking = blocking ? 0 : 1;
    return ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

// The timeout is a span of time, so callers with a Deadline convert it again on each pass. Zero
// only looks, a negative value waits without limit. A socket with an error or hang-up also counts
// as ready; a timeout and a failed WSAPoll both give false.
bool WaitFor(SOCKET socket, short events, int timeoutMs) {
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = events;
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    return ready > 0;
}

}  // namespace winsock

namespace {

void Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
}

bool FillAddress(const std::string& path, sockaddr_un& address, std::string* error) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        Fail(error, "socket path is empty or too long: " + path);
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

}  // namespace

// A SOCKET is not a C runtime descriptor, so it has to go through closesocket. The -1 makes a
// second Reset do nothing.
void UniqueFd::Reset() {
    if (fd_ >= 0)
        ::closesocket(winsock::FromFd(fd_));
    fd_ = -1;
}

UniqueFd ConnectUnixSocket(const std::string& path, std::string* error, int timeoutMs) {
    sockaddr_un address;
    // The path is checked first, so a bad one fails without starting Winsock; the socket calls
    // below need Start to have succeeded.
    if (!FillAddress(path, address, error) || !winsock::Start(error))
        return {};
    UniqueFd fd(winsock::ToFd(::socket(AF_UNIX, SOCK_STREAM, 0)));
    if (!fd.Valid()) {
        Fail(error, winsock::Error("socket (use a tcp:127.0.0.1:PORT address where there are "
                                   "no Unix sockets)"));
        return {};
    }
    const SOCKET s = winsock::FromFd(fd.Get());
    // Otherwise connect itself would wait and timeoutMs would have no hold on it.
    if (!winsock::SetBlocking(s, false)) {
        Fail(error, winsock::Error("ioctlsocket"));
        return {};
    }
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            Fail(error, winsock::Error("connect " + path));
            return {};
        }
        if (!winsock::WaitFor(s, POLLOUT, timeoutMs < 0 ? -1 : timeoutMs)) {
            Fail(error, "connect " + path + ": timed out");
            return {};
        }
    }
    if (!winsock::SetBlocking(s, true)) {
        Fail(error, winsock::Error("ioctlsocket"));
        return {};
    }
    return fd;
}

UniqueFd ListenUnixSocket(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!FillAddress(path, address, error) || !winsock::Start(error))
        return {};
    UniqueFd fd(winsock::ToFd(::socket(AF_UNIX, SOCK_STREAM, 0)));
    if (!fd.Valid()) {
        Fail(error, winsock::Error("socket (use a tcp:127.0.0.1:PORT address where there are "
                                   "no Unix sockets)"));
        return {};
    }
    // A socket file left by an earlier run would make bind fail.
    (void)::DeleteFileA(path.c_str());
    const SOCKET s = winsock::FromFd(fd.Get());
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Fail(error, winsock::Error("bind " + path));
        return {};
    }
    if (::listen(s, 8) != 0) {
        Fail(error, winsock::Error("listen " + path));
        return {};
    }
    return fd;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, Deadline deadline) {
    const SOCKET s = winsock::FromFd(fd);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!winsock::WaitFor(s, POLLOUT, MsUntil(deadline)))
            return false;
        // send takes an int length, so a call offers 1 MiB at most: 3000000 bytes go out as
        // 1048576, 1048576 and 902848 if each is taken whole.
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 1 << 20));
        const int n = ::send(s, reinterpret_cast<const char*>(bytes.data() + sent), chunk, 0);
        if (n == SOCKET_ERROR) {
            if (::WSAGetLastError() == WSAEWOULDBLOCK || ::WSAGetLastError() == WSAEINTR)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                            std::vector<std::uint8_t>& payload, Deadline deadline) {
    const SOCKET s = winsock::FromFd(fd);
    for (;;) {
        // Frames left from an earlier chunk come first, without touching the socket. The assembler
        // carries unfinished ones too, so the caller must pass the same one for the life of a
        // connection.
        if (auto next = assembler.Next()) {
            payload = std::move(*next);
            return FrameReadResult::Payload;
        }
        if (assembler.Broken())
            return FrameReadResult::Broken;
        if (!winsock::WaitFor(s, POLLIN, MsUntil(deadline)))
            return FrameReadResult::Timeout;
        char chunk[4096];
        const int n = ::recv(s, chunk, sizeof chunk, 0);
        if (n == SOCKET_ERROR) {
            if (::WSAGetLastError() == WSAEWOULDBLOCK || ::WSAGetLastError() == WSAEINTR)
                continue;
            return FrameReadResult::Closed;
        }
        // Zero bytes means the peer closed its side; a frame still incomplete is not delivered.
        if (n == 0)
            return FrameReadResult::Closed;
        assembler.Feed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(chunk),
                                                     static_cast<std::size_t>(n)));
    }
}

// The zero timeout makes this a look, not a wait; a hang-up or an error counts, since recv would
// then return at once.
bool Readable(int fd) {
    WSAPOLLFD entry{};
    entry.fd = winsock::FromFd(fd);
    entry.events = POLLIN;
    return ::WSAPoll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace tessaro
