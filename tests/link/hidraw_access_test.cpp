/*
 * Checks how CheckHidrawAccess finds the hidraw nodes of a meter and names one that cannot be
 * opened. A temporary directory stands in for sysfs, and the test adds nodes to it between calls.
 */
#include "link/hidraw_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "link/hid_library.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// A sysfs with hidraw nodes of the given HID ids; none of them exists under /dev here.
class FakeSysfs {
public:
    // The process id keeps test processes running side by side apart, and the removal clears what
    // an earlier run with the same id left behind.
    FakeSysfs()
        : root_(fs::temp_directory_path() / ("hidraw-sysfs-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
    }
    ~FakeSysfs() { fs::remove_all(root_); }
    // hidId is written as bus:vendor:product in hexadecimal, so 0003:000010C4:000082CD is a USB
    // device with vendor 10C4 and product 82CD.
    void Node(const std::string& name, const std::string& hidId) {
        const fs::path device = root_ / "class/hidraw" / name / "device";
        fs::create_directories(device);
        std::ofstream(device / "uevent")
            << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_NAME=whatever\n";
    }
    [[nodiscard]] std::string Root() const { return root_.string(); }

private:
    fs::path root_;
};

TEST(HidrawAccess, FindsTheMetersNodesAndThoseThatCannotBeOpened) {
    FakeSysfs sysfs;
    const HidIds meters{kMeterVendorId, kMeterProductId};
    // Nothing has been created under the root yet, so a missing class/hidraw directory must count
    // as no meter.
    EXPECT_EQ(CheckHidrawAccess(meters, sysfs.Root()).attached, 0u);

    sysfs.Node("hidraw0", "0003:0000046D:0000C52B");  // a mouse receiver
    sysfs.Node("hidraw93", "0003:000010C4:000082CD");
    const HidrawAccess access = CheckHidrawAccess(meters, sysfs.Root());
    EXPECT_EQ(access.attached, 1u);
    EXPECT_EQ(access.inaccessible, "/dev/hidraw93");
}

}  // namespace
}  // namespace tessaro
