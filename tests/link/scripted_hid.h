#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "link/hid_library.h"

namespace tessaro::test {

// A HID library that plays back scripted replies and records what the program sent, for the
// link and exchange tests.
class ScriptedHid final : public HidLibrary {
public:
    struct Device {
        std::string product;
        std::string path;
        bool productFails = false;
    };

    std::vector<Device> devices;
    std::uint16_t inputLength = 64;
    std::uint16_t outputLength = 64;
    bool openFails = false;
    bool reportsClosed = false;  // the handle opened, yet the library says it is not open
    bool pathFails = false;
    int failGetAt = -1;  // the get-input call (0-based) that fails
    int failSetAt = -1;  // the set-output call (0-based) that fails

    std::deque<std::vector<std::uint8_t>> replies;  // get-input replies, report id first
    std::vector<std::vector<std::uint8_t>> sent;    // set-output reports as sent
    std::vector<std::vector<std::uint8_t>> asked;   // get-input buffers as asked for
    std::vector<std::uint32_t> openedIndices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> timeouts;
    int closes = 0;
    HidHandle openHandle = kNoHidHandle;

    void Reply(std::vector<std::uint8_t> bytes) { replies.push_back(std::move(bytes)); }

    std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vid, std::uint16_t pid) override {
        return vid == kMeterVendorId && pid == kMeterProductId
                   ? static_cast<std::uint32_t>(devices.size())
                   : 0;
    }
    HidStatus HidDevice_GetHidString(std::uint32_t index, std::uint16_t, std::uint16_t,
                                     std::uint8_t type, std::span<char> buffer) override {
        if (index >= devices.size() || devices[index].productFails)
            return kHidFailure;
        return CopyHidString(type == kHidStringPath ? devices[index].path : devices[index].product,
                             buffer);
    }
    HidStatus HidDevice_Open(HidHandle* device, std::uint32_t index, std::uint16_t, std::uint16_t,
                             std::uint32_t) override {
        if (openFails || index >= devices.size())
            return kHidFailure;
        openedIndices.push_back(index);
        *device = openHandle = 40 + static_cast<HidHandle>(openedIndices.size());
        openIndex_ = index;
        return kHidSuccess;
    }
    HidStatus HidDevice_GetString(HidHandle device, std::uint8_t, std::span<char> buffer) override {
        if (device != openHandle || pathFails)
            return kHidFailure;
        return CopyHidString(devices[openIndex_].path, buffer);
    }
    void HidDevice_SetTimeouts(HidHandle, std::uint32_t get, std::uint32_t set) override {
        timeouts.emplace_back(get, set);
    }
    bool HidDevice_IsOpened(HidHandle device) override {
        return !reportsClosed && device == openHandle && device != kNoHidHandle;
    }
    std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle) override { return inputLength; }
    std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle) override { return outputLength; }
    HidStatus HidDevice_GetInputReport_Control(HidHandle device,
                                               std::span<std::uint8_t> buffer) override {
        asked.emplace_back(buffer.begin(), buffer.end());
        if (device != openHandle || gets_++ == failGetAt || replies.empty())
            return kHidFailure;
        const std::vector<std::uint8_t> reply = std::move(replies.front());
        replies.pop_front();
        std::fill(buffer.begin(), buffer.end(), 0);
        std::copy_n(reply.begin(), std::min(reply.size(), buffer.size()), buffer.begin());
        return kHidSuccess;
    }
    HidStatus HidDevice_SetOutputReport_Interrupt(HidHandle device,
                                                  std::span<const std::uint8_t> buffer) override {
        if (device != openHandle || sets_++ == failSetAt)
            return kHidFailure;
        sent.emplace_back(buffer.begin(), buffer.end());
        return kHidSuccess;
    }
    HidStatus HidDevice_Close(HidHandle device) override {
        if (device != openHandle)
            return kHidNotOpened;
        ++closes;
        openHandle = kNoHidHandle;
        return kHidSuccess;
    }
    void HidDevice_GetHidGuid(HidGuid* guid) override { *guid = kHidInterfaceGuid; }

private:
    std::uint32_t openIndex_ = 0;
    int gets_ = 0;
    int sets_ = 0;
};

}  // namespace tessaro::test
