#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/hid_library.h"

namespace tessaro::test {

// A HID transport that plays back scripted replies and records what the program sent, for the
// link and exchange tests.
class ScriptedTransport : public HidTransport {
public:
    struct Device {
        std::string product;
        std::string path;
        bool productFails = false;
    };

    std::vector<Device> devices;
    std::uint16_t inputLength = 64;
    std::uint16_t outputLength = 64;
    // What COUNT answers when set, however many devices are listed: a broken or hostile peer.
    std::optional<std::uint32_t> claimedCount;
    std::uint32_t stringQueries = 0;  // DeviceStrings calls
    bool openFails = false;
    bool pathFails = false;  // the device opens without telling its path
    int failGetAt = -1;      // the get-input call (0-based) that fails
    int failSetAt = -1;      // the set-output call (0-based) that fails

    std::deque<std::vector<std::uint8_t>> replies;  // get-input replies, report id first
    std::vector<std::vector<std::uint8_t>> sent;    // set-output reports as sent
    std::vector<std::vector<std::uint8_t>> asked;   // get-input buffers as asked for
    std::vector<std::uint32_t> openedIndices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> timeouts;
    int closes = 0;

    void Reply(std::vector<std::uint8_t> bytes) { replies.push_back(std::move(bytes)); }

    std::uint32_t CountDevices(HidIds ids) override {
        if (ids.vendorId != kMeterVendorId || ids.productId != kMeterProductId)
            return 0;
        return claimedCount.value_or(static_cast<std::uint32_t>(devices.size()));
    }
    std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index, HidIds) override {
        ++stringQueries;
        if (index >= devices.size() || devices[index].productFails)
            return std::nullopt;
        return HidDeviceStrings{devices[index].product, devices[index].path};
    }
    // Scripted devices live in the test alone: parallel tests must not share a meter's lock.
    std::optional<std::string> SharedScope() const override { return std::nullopt; }
    std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds) override {
        if (openFails || index >= devices.size())
            return nullptr;
        openedIndices.push_back(index);
        HidDeviceInfo info{devices[index].product, std::nullopt, inputLength, outputLength};
        if (!pathFails)
            info.path = devices[index].path;
        return std::make_unique<ScriptedDevice>(*this, std::move(info));
    }

private:
    // Replays the transport's script and records into it.
    class ScriptedDevice final : public HidDevice {
    public:
        ScriptedDevice(ScriptedTransport& script, HidDeviceInfo info)
            : HidDevice(std::move(info)), script_(script) {}
        ~ScriptedDevice() override { ++script_.closes; }

        HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
            script_.asked.emplace_back(report.begin(), report.end());
            if (script_.gets_++ == script_.failGetAt || script_.replies.empty())
                return HidTransfer::Failed;
            const std::vector<std::uint8_t> reply = std::move(script_.replies.front());
            script_.replies.pop_front();
            std::fill(report.begin(), report.end(), 0);
            std::copy_n(reply.begin(), std::min(reply.size(), report.size()), report.begin());
            return HidTransfer::Done;
        }
        HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
            if (script_.sets_++ == script_.failSetAt)
                return HidTransfer::Failed;
            script_.sent.emplace_back(report.begin(), report.end());
            return HidTransfer::Done;
        }
        void SetTimeouts(std::uint32_t get, std::uint32_t set) override {
            script_.timeouts.emplace_back(get, set);
        }

    private:
        ScriptedTransport& script_;
    };

    int gets_ = 0;
    int sets_ = 0;
};

// The scripted transport with the library operations in front, as the link takes it.
using ScriptedHid = HidLibraryOn<ScriptedTransport>;

}  // namespace tessaro::test
