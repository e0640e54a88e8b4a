/*
 * Turns address text into a checked SocketAddress and hands it to the Unix or TCP connect and
 * listen functions according to its kind. Parsing does all the checks on the text itself, without
 * asking a resolver, and gives either a complete address or a reason. The deadline helpers turn a
 * timeout into a fixed point in time and back into the milliseconds left, so a wait done in
 * several steps keeps to one limit.
 */
#include "link/socket_address.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

namespace tessaro {

namespace {

constexpr std::string_view kUnixScheme = "unix:";
constexpr std::string_view kTcpScheme = "tcp:";

// Callers may pass null when they do not want the reason.
void Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
}

// A decimal number in [0, most] spelled with digits only (no sign, no spaces).
std::optional<unsigned> Number(std::string_view text, unsigned most) {
    // Five digits are enough for 65535 and keep the value at 99999 or less, so the conversion
    // below cannot overflow and its result needs no check.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > most)
        return std::nullopt;
    return value;
}

// The four parts of a dotted IPv4 address, each 0..255.
std::optional<std::array<unsigned, 4>> Dotted(std::string_view host) {
    std::array<unsigned, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // The last part takes all that remains, so in "1.2.3.4.5" it is "4.5", which Number
        // refuses for its dot.
        const std::size_t dot = last ? host.size() : host.find('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = host.substr(0, dot);
        // No leading zeros: some resolvers read "010" as octal.
        const auto value = Number(part, 255);
        // A lone "0" is a valid part; only longer parts may not begin with a zero.
        if (!value || (part.size() > 1 && part.front() == '0'))
            return std::nullopt;
        parts[i] = *value;
        host.remove_prefix(last ? dot : dot + 1);
    }
    return parts;
}

}  // namespace

// The deadlines of every socket wait, the same on every system.
Deadline DeadlineIn(int timeoutMs) {
    // A negative timeout gives a deadline of now, not an endless one, so a caller that means to
    // wait forever must handle that before coming here.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
}

int MsUntil(Deadline deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (deadline <= now)
        return 0;
    // Round up, so a wait never ends just short of the deadline and spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    // Capped at 2^30 ms, about twelve days, to fit an int. For a later deadline the result is too
    // short, so a wait that runs out should be checked against the deadline again.
    return static_cast<int>(std::min<long long>(left, 1 << 30));
}

std::string SocketAddress::Text() const {
    // Parsing this text gives the same address back for one that came from the parser, except that
    // an address off the loopback network again needs the caller's leave.
    if (kind == Kind::Unix)
        return std::string(kUnixScheme) + path;
    return std::string(kTcpScheme) + host + ":" + std::to_string(port);
}

SocketAddress UnixSocketAddress(std::string path) {
    // The kind is left at its default, which is Unix.
    SocketAddress address;
    address.path = std::move(path);
    return address;
}

bool IsLoopbackHost(std::string_view host) {
    // Takes numbers only: the name "localhost" is not loopback here, and the parser replaces it
    // before asking.
    const auto parts = Dotted(host);
    return parts && (*parts)[0] == 127;
}

std::optional<SocketAddress> ParseSocketAddress(std::string_view text, std::string* error,
                                                RemoteAddresses remote) {
    if (text.starts_with(kUnixScheme)) {
        if (text.size() == kUnixScheme.size()) {
            Fail(error, "unix: needs a socket path");
            return std::nullopt;
        }
        return UnixSocketAddress(std::string(text.substr(kUnixScheme.size())));
    }
    if (!text.starts_with(kTcpScheme)) {
        Fail(error, "expected unix:PATH or tcp:127.0.0.1:PORT, not \"" + std::string(text) + "\"");
        return std::nullopt;
    }
    const std::string_view rest = text.substr(kTcpScheme.size());
    // Splits at the last colon; any earlier one stays in the host, where the IPv4 check refuses
    // it.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        Fail(error, "tcp: needs HOST:PORT, not \"" + std::string(rest) + "\"");
        return std::nullopt;
    }
    SocketAddress address;
    address.kind = SocketAddress::Kind::Tcp;
    address.host = std::string(rest.substr(0, colon));
    // Replaced by hand, so that no resolver is involved and the checks below see a dotted address.
    if (address.host == "localhost")
        address.host = "127.0.0.1";
    // Port 0 passes, because a listener may use it to let the system choose; ConnectSocket refuses
    // it.
    const auto port = Number(rest.substr(colon + 1), 65535);
    if (!port) {
        Fail(error, "not a port number: \"" + std::string(rest.substr(colon + 1)) + "\"");
        return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(*port);
    if (!Dotted(address.host)) {
        Fail(error, "not an IPv4 address: \"" + address.host + "\"");
        return std::nullopt;
    }
    if (remote == RemoteAddresses::Refuse && !IsLoopbackHost(address.host)) {
        Fail(error, address.host +
                        " is not a loopback address: the meters would answer anyone who can "
                        "reach it (use 127.0.0.1)");
        return std::nullopt;
    }
    return address;
}

UniqueFd ConnectSocket(const SocketAddress& address, std::string* error, int timeoutMs) {
    if (address.kind == SocketAddress::Kind::Unix)
        return ConnectUnixSocket(address.path, error, timeoutMs);
    if (address.port == 0) {
        Fail(error, "cannot connect to port 0");
        return {};
    }
    return ConnectTcpSocket(address.host, address.port, error, timeoutMs);
}

UniqueFd ListenSocket(const SocketAddress& address, std::string* error, std::uint16_t* boundPort) {
    // A Unix socket has no port, so boundPort is left untouched and the caller must not rely on
    // it.
    if (address.kind == SocketAddress::Kind::Unix)
        return ListenUnixSocket(address.path, error);
    return ListenTcpSocket(address.host, address.port, error, boundPort);
}

}  // namespace tessaro
