#include <windows.h>

// hid.dll's declarations need the kernel's status type and the usage type first.
#include <winternl.h>

#include <hidusage.h>

#include <hidpi.h>
#include <hidsdi.h>

#include <cstdint>
#include <string>

#include "link/system_report_lengths.h"

namespace tessaro {
namespace {

using GetPreparsedData = BOOLEAN(WINAPI*)(HANDLE, PHIDP_PREPARSED_DATA*);
using FreePreparsedData = BOOLEAN(WINAPI*)(PHIDP_PREPARSED_DATA);
using GetCaps = NTSTATUS(WINAPI*)(PHIDP_PREPARSED_DATA, PHIDP_CAPS);

std::wstring Wide(const std::string& text) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

template <class F>
F Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

std::optional<ReportLengths> SystemReportLengths(const std::string& path) {
    // hid.dll is taken the way hidapi takes it, at run time.
    static const HMODULE hid = ::LoadLibraryW(L"hid.dll");
    if (hid == nullptr || path.empty())
        return std::nullopt;
    const auto getPreparsed = Resolve<GetPreparsedData>(hid, "HidD_GetPreparsedData");
    const auto freePreparsed = Resolve<FreePreparsedData>(hid, "HidD_FreePreparsedData");
    const auto getCaps = Resolve<GetCaps>(hid, "HidP_GetCaps");
    if (getPreparsed == nullptr || freePreparsed == nullptr || getCaps == nullptr)
        return std::nullopt;
    // No access asked: enough for the capabilities, and allowed while another handle is open.
    const HANDLE device = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<ReportLengths> lengths;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (getPreparsed(device, &preparsed) && preparsed != nullptr) {
        HIDP_CAPS caps{};
        // Both lengths count the report id byte, 0 for a device without numbered reports.
        if (getCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS)
            lengths = ReportLengths{caps.InputReportByteLength, caps.OutputReportByteLength, {}};
        freePreparsed(preparsed);
    }
    ::CloseHandle(device);
    return lengths;
}

}  // namespace tessaro
