#include "link/hidapi_transport.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cwchar>

#include "link/hidraw_access.h"
#include "link/report_descriptor.h"
#include "link/system_report_lengths.h"

namespace tessaro {
namespace {

// hidapi hands out wide strings; the library contract is 8-bit. Characters beyond Latin-1 cannot
// appear in a meter's product string and become '?', one for each character: on Windows wide
// strings are UTF-16, where a character beyond the BMP takes two units.
std::string Narrow(const wchar_t* text) {
    std::string out;
    if (text == nullptr)
        return out;
    for (; *text != L'\0'; ++text) {
        const auto code = static_cast<std::uint32_t>(*text);
        const auto next = static_cast<std::uint32_t>(text[1]);
        if (code >= 0xD800 && code <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
            ++text;
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

// The report lengths of an open device: as the system declares them (on Windows these are the
// lengths every transfer must have), else from hidapi's copy of its report descriptor.
std::optional<ReportLengths> LengthsOf([[maybe_unused]] hid_device* device,
                                       const std::string& path) {
    if (auto lengths = SystemReportLengths(path))
        return lengths;
#if defined(HID_API_VERSION) && HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
    std::array<unsigned char, HID_API_MAX_REPORT_DESCRIPTOR_SIZE> descriptor{};
    const int size = hid_get_report_descriptor(device, descriptor.data(), descriptor.size());
    if (size > 0)
        return ReportLengthsOf(std::span(descriptor.data(), static_cast<std::size_t>(size)));
#endif
    return std::nullopt;
}

// An open hidraw node with the report lengths its descriptor declares.
class HidapiDevice final : public HidDevice {
public:
    HidapiDevice(hid_device* device, HidDeviceInfo info, ReportLengths lengths)
        : HidDevice(std::move(info)), device_(device), lengths_(std::move(lengths)) {}
    ~HidapiDevice() override { hid_close(device_); }

    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        if (report.empty())
            return HidTransfer::BadArgument;
        const std::size_t least = LeastInputReportBytes(lengths_, report[0], report.size());
        const int read = hid_get_input_report(device_, report.data(), report.size());
        // A report may be shorter than the buffer (the buffer fits the longest report), but
        // never shorter than it is declared; where nothing is declared the whole buffer must
        // come back.
        if (read < 0 || static_cast<std::size_t>(read) < least)
            return HidTransfer::Failed;
        // What the report did not fill stays cleared rather than keeping stale bytes.
        std::fill(report.begin() + std::min<std::ptrdiff_t>(read, std::ssize(report)), report.end(),
                  std::uint8_t{0});
        return HidTransfer::Done;
    }

    HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
        if (report.empty())
            return HidTransfer::BadArgument;
        const int written = hid_write(device_, report.data(), report.size());
        // A report cut short is not the report the meter was meant to get. On Windows hidapi
        // pads a shorter one with zeros to the collection's length and counts the padding.
        return written >= 0 && static_cast<std::size_t>(written) >= report.size()
                   ? HidTransfer::Done
                   : HidTransfer::Failed;
    }

private:
    hid_device* device_;
    ReportLengths lengths_;
};

}  // namespace

HidapiTransport::HidapiTransport() : initialized_(hid_init() == 0) {}

HidapiTransport::~HidapiTransport() {
    if (initialized_)
        hid_exit();
}

void HidapiTransport::Enumerate(HidIds ids) {
    listed_.clear();
    listedIds_ = ids;
    if (!initialized_)
        return;
    hid_device_info* devices = hid_enumerate(ids.vendorId, ids.productId);
    for (const hid_device_info* info = devices; info != nullptr; info = info->next) {
        if (info->path == nullptr)
            continue;
        listed_.push_back({Narrow(info->product_string), info->path});
    }
    hid_free_enumeration(devices);
}

std::uint32_t HidapiTransport::CountDevices(HidIds ids) {
    Enumerate(ids);
    return static_cast<std::uint32_t>(listed_.size());
}

std::optional<HidDeviceStrings> HidapiTransport::DeviceStrings(std::uint32_t index, HidIds ids) {
    if (ids.vendorId != listedIds_.vendorId || ids.productId != listedIds_.productId)
        Enumerate(ids);
    if (index >= listed_.size())
        return std::nullopt;
    return listed_[index];
}

std::unique_ptr<HidDevice> HidapiTransport::Open(std::uint32_t index, HidIds ids) {
    // Always a fresh list: since the last count the meter may have gone and its hidraw node been
    // handed to another device, which an old path would then open.
    Enumerate(ids);
    if (index >= listed_.size())
        return nullptr;
    const HidDeviceStrings& entry = listed_[index];
    hid_device* opened = hid_open_path(entry.path.c_str());
    if (opened == nullptr)
        return nullptr;
    ReportLengths lengths;
    const auto declared = LengthsOf(opened, entry.path);
    lengths.input = declared && declared->input != 0 ? declared->input : kFallbackReportLength;
    lengths.output = declared && declared->output != 0 ? declared->output : kFallbackReportLength;
    if (declared)
        lengths.inputById = declared->inputById;
    HidDeviceInfo info{entry.product, entry.path, lengths.input, lengths.output};
    return std::make_unique<HidapiDevice>(opened, std::move(info), std::move(lengths));
}

std::string HidapiTransport::WhyNoMeters(HidIds ids) {
    const HidrawAccess access = CheckHidrawAccess(ids);
    if (!access.inaccessible.empty()) {
        return "A meter is plugged in (" + access.inaccessible +
               "), but this user may not open it. Install the udev rule " + kUdevRuleName +
               " into /etc/udev/rules.d (or /usr/lib/udev/rules.d), then plug the meter in "
               "again.";
    }
    if (access.attached == 0 && CountDevices(ids) == 0)
        return "No meter is plugged in: connect it to a USB port and switch it on.";
    return {};
}

}  // namespace tessaro
