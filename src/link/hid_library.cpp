#include "link/hid_library.h"

#include <algorithm>
#include <cstdlib>

#include "link/hidapi_library.h"
#include "link/socket_hid_library.h"

namespace tessaro {

HidStatus CopyHidString(std::string_view text, std::span<char> buffer) {
    if (buffer.empty())
        return kHidBadArgument;
    const std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), n, buffer.begin());
    buffer[n] = '\0';
    return kHidSuccess;
}

std::unique_ptr<HidLibrary> MakeHidLibrary(std::string_view transport, std::string* error) {
    if (transport.empty() || transport == "hidapi")
        return std::make_unique<HidapiLibrary>();
    if (transport.starts_with("unix:") && transport.size() > 5)
        return std::make_unique<SocketHidLibrary>(std::string(transport.substr(5)));
    if (error != nullptr)
        *error = "unknown HID transport \"" + std::string(transport) + "\" (expected unix:PATH)";
    return nullptr;
}

std::string HidTransportFromEnvironment() {
    const char* value = std::getenv("TESSARO_HID");
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace tessaro
