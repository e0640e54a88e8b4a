#include "link/hidapi_library.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <fstream>
#include <iterator>

namespace tessaro {
namespace {

// hidapi hands out wide strings; the library contract is 8-bit. Characters beyond Latin-1 cannot
// appear in a meter's product string and become '?'.
std::string Narrow(const wchar_t* text) {
    std::string out;
    if (text == nullptr)
        return out;
    for (; *text != L'\0'; ++text) {
        const auto code = static_cast<std::uint32_t>(*text);
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

// The report lengths of an open device from its report descriptor, where it can be had.
std::optional<ReportLengths> LengthsOf([[maybe_unused]] hid_device* device,
                                       [[maybe_unused]] const std::string& path) {
#if defined(HID_API_VERSION) && HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
    std::array<unsigned char, HID_API_MAX_REPORT_DESCRIPTOR_SIZE> descriptor{};
    const int size = hid_get_report_descriptor(device, descriptor.data(), descriptor.size());
    if (size > 0)
        return ReportLengthsOf(std::span(descriptor.data(), static_cast<std::size_t>(size)));
#endif
#if defined(__linux__)
    // hidraw paths are /dev/hidrawN; sysfs has the descriptor of every hidraw node.
    const auto slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    if (node.starts_with("hidraw")) {
        std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor",
                           std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (!bytes.empty() && bytes.size() <= 4096)
            return ReportLengthsOf(bytes);
    }
#endif
    return std::nullopt;
}

}  // namespace

HidapiLibrary::HidapiLibrary() : initialized_(hid_init() == 0) {}

HidapiLibrary::~HidapiLibrary() {
    for (auto& [handle, open] : open_)
        hid_close(open.device);
    open_.clear();
    if (initialized_)
        hid_exit();
}

void HidapiLibrary::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    listed_.clear();
    listedVendor_ = vendorId;
    listedProduct_ = productId;
    if (!initialized_)
        return;
    hid_device_info* devices = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = devices; info != nullptr; info = info->next) {
        if (info->path == nullptr)
            continue;
        listed_.push_back({info->path, Narrow(info->product_string)});
    }
    hid_free_enumeration(devices);
}

std::uint32_t HidapiLibrary::HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                        std::uint16_t productId) {
    Enumerate(vendorId, productId);
    return static_cast<std::uint32_t>(listed_.size());
}

HidStatus HidapiLibrary::HidDevice_GetHidString(std::uint32_t deviceIndex, std::uint16_t vendorId,
                                                std::uint16_t productId, std::uint8_t stringType,
                                                std::span<char> buffer) {
    if (vendorId != listedVendor_ || productId != listedProduct_)
        Enumerate(vendorId, productId);
    if (deviceIndex >= listed_.size())
        return kHidFailure;
    if (stringType == kHidStringProduct)
        return CopyHidString(listed_[deviceIndex].product, buffer);
    if (stringType == kHidStringPath)
        return CopyHidString(listed_[deviceIndex].path, buffer);
    return kHidBadArgument;
}

HidStatus HidapiLibrary::HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                        std::uint16_t vendorId, std::uint16_t productId,
                                        std::uint32_t /*numInputBuffers*/) {
    if (device == nullptr)
        return kHidBadArgument;
    // Always a fresh list: since the last count the meter may have gone and its hidraw node been
    // handed to another device, which an old path would then open.
    Enumerate(vendorId, productId);
    if (deviceIndex >= listed_.size())
        return kHidFailure;
    const Listed& entry = listed_[deviceIndex];
    hid_device* opened = hid_open_path(entry.path.c_str());
    if (opened == nullptr)
        return kHidFailure;
    Open open;
    open.device = opened;
    open.path = entry.path;
    open.product = entry.product;
    const auto lengths = LengthsOf(opened, entry.path);
    open.lengths.input = lengths && lengths->input != 0 ? lengths->input : kFallbackReportLength;
    open.lengths.output = lengths && lengths->output != 0 ? lengths->output : kFallbackReportLength;
    if (lengths)
        open.lengths.inputById = lengths->inputById;
    *device = nextHandle_++;
    open_.emplace(*device, std::move(open));
    return kHidSuccess;
}

HidapiLibrary::Open* HidapiLibrary::Find(HidHandle device) {
    auto it = open_.find(device);
    return it == open_.end() ? nullptr : &it->second;
}

HidStatus HidapiLibrary::HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                             std::span<char> buffer) {
    Open* open = Find(device);
    if (open == nullptr)
        return kHidNotOpened;
    if (stringType == kHidStringPath)
        return CopyHidString(open->path, buffer);
    if (stringType == kHidStringProduct)
        return CopyHidString(open->product, buffer);
    return kHidBadArgument;
}

void HidapiLibrary::HidDevice_SetTimeouts(HidHandle /*device*/,
                                          std::uint32_t /*getReportTimeoutMs*/,
                                          std::uint32_t /*setReportTimeoutMs*/) {
    // hidraw's get-report is an ioctl that answers at once and its writes do not time out; there
    // is nothing to set.
}

bool HidapiLibrary::HidDevice_IsOpened(HidHandle device) {
    return Find(device) != nullptr;
}

std::uint16_t HidapiLibrary::HidDevice_GetInputReportBufferLength(HidHandle device) {
    const Open* open = Find(device);
    return open == nullptr ? 0 : open->lengths.input;
}

std::uint16_t HidapiLibrary::HidDevice_GetOutputReportBufferLength(HidHandle device) {
    const Open* open = Find(device);
    return open == nullptr ? 0 : open->lengths.output;
}

HidStatus HidapiLibrary::HidDevice_GetInputReport_Control(HidHandle device,
                                                          std::span<std::uint8_t> buffer) {
    Open* open = Find(device);
    if (open == nullptr)
        return kHidNotOpened;
    if (buffer.empty())
        return kHidBadArgument;
    const std::size_t least = LeastInputReportBytes(open->lengths, buffer[0], buffer.size());
    const int read = hid_get_input_report(open->device, buffer.data(), buffer.size());
    // A report may be shorter than the buffer (the buffer fits the longest report), but never
    // shorter than it is declared; where nothing is declared the whole buffer must come back.
    if (read < 0 || static_cast<std::size_t>(read) < least)
        return kHidFailure;
    // What the report did not fill stays cleared rather than keeping stale bytes.
    std::fill(buffer.begin() + std::min<std::ptrdiff_t>(read, std::ssize(buffer)), buffer.end(),
              std::uint8_t{0});
    return kHidSuccess;
}

HidStatus HidapiLibrary::HidDevice_SetOutputReport_Interrupt(HidHandle device,
                                                             std::span<const std::uint8_t> buffer) {
    Open* open = Find(device);
    if (open == nullptr)
        return kHidNotOpened;
    if (buffer.empty())
        return kHidBadArgument;
    const int written = hid_write(open->device, buffer.data(), buffer.size());
    // A report cut short is not the report the meter was meant to get.
    return written >= 0 && static_cast<std::size_t>(written) == buffer.size() ? kHidSuccess
                                                                              : kHidFailure;
}

HidStatus HidapiLibrary::HidDevice_Close(HidHandle device) {
    auto it = open_.find(device);
    if (it == open_.end())
        return kHidNotOpened;
    hid_close(it->second.device);
    open_.erase(it);
    return kHidSuccess;
}

void HidapiLibrary::HidDevice_GetHidGuid(HidGuid* guid) {
    if (guid != nullptr)
        *guid = kHidInterfaceGuid;
}

}  // namespace tessaro
