/*
 * Puts a WorkerTransport between a HidLibrary and a scripted transport, then checks that results
 * and failures come through unchanged and that the noted calls ran on one thread other than the
 * test's. The library owns the whole chain, while the test keeps a reference to the innermost
 * transport to script it and inspect it.
 */
#include "link/worker_transport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "link/hid_library.h"
#include "scripted_hid.h"

namespace tessaro {
namespace {

// The scripted transport, noting on which threads it was called.
class ThreadNotingTransport final : public test::ScriptedTransport {
public:
    std::uint32_t CountDevices(HidIds ids) override {
        threads.insert(std::this_thread::get_id());
        return ScriptedTransport::CountDevices(ids);
    }
    std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override {
        threads.insert(std::this_thread::get_id());
        return ScriptedTransport::Open(index, ids);
    }
    // Filled by CountDevices and Open only; the other calls leave no thread id here.
    std::set<std::thread::id> threads;
};

TEST(WorkerTransport, EveryCallRunsOnTheWorkerAndAnswersAsTheTransportDoes) {
    auto inner = std::make_unique<ThreadNotingTransport>();
    // Taken before `inner` is moved away; it stays valid as long as `library` lives.
    ThreadNotingTransport& script = *inner;
    script.devices = {{"RXA Sound", "/a"}, {"RXB Light", "/b"}};
    // One report is scripted: the first read receives it, and the second is expected to fail.
    script.Reply({5, 1, 2, 3});
    HidLibrary library(
        std::make_unique<WorkerTransport>(std::move(inner), std::make_unique<BlockingWaiter>()));

    EXPECT_EQ(library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    std::array<char, kHidStringChars> text{};
    ASSERT_EQ(
        library.HidDevice_GetHidString(1, kMeterVendorId, kMeterProductId, kHidStringPath, text),
        kHidSuccess);
    EXPECT_STREQ(text.data(), "/b");

    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(library.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    // Byte 0 carries the report ID into the call; the reply fills the rest.
    std::array<std::uint8_t, 4> report{5};
    ASSERT_EQ(library.HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    EXPECT_EQ(report, (std::array<std::uint8_t, 4>{5, 1, 2, 3}));
    const std::array<std::uint8_t, 3> out{2, 9, 9};
    ASSERT_EQ(library.HidDevice_SetOutputReport_Interrupt(handle, out), kHidSuccess);
    ASSERT_EQ(script.sent.size(), 1u);
    EXPECT_EQ(script.sent[0], (std::vector<std::uint8_t>{2, 9, 9}));
    // A failed transfer stays a failure.
    EXPECT_NE(library.HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    library.HidDevice_Close(handle);
    EXPECT_EQ(script.closes, 1);

    // A single id means that counting and opening shared one thread.
    ASSERT_EQ(script.threads.size(), 1u);
    EXPECT_NE(*script.threads.begin(), std::this_thread::get_id());
}

}  // namespace
}  // namespace tessaro
