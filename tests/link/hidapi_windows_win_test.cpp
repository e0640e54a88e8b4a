#include <windows.h>

// hid.dll's declarations need the kernel's status type and the usage type first.
#include <winternl.h>

#include <hidusage.h>

#include <hidpi.h>
#include <hidsdi.h>

#include <cfgmgr32.h>
#include <gtest/gtest.h>
#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/hid_library.h"
#include "link/hidapi_transport.h"

// hidapi's Windows backend, the very library the program ships, over a stand-in for the HID
// class driver: there is no HID device under Wine, so the calls hidapi makes to the system
// (the interface list from cfgmgr32, hid.dll's attributes, strings and capabilities, CreateFileW,
// WriteFile and the get-input-report control code) are answered here for a few made-up
// collections, the way Windows answers them. What the transport relies on is then checked as the
// program meets it: which devices are listed and by what path, the product string from UTF-16,
// the report lengths from the capabilities, the report id byte first both ways (0 for a device
// without numbered reports) and transfers of the collection's own length.
namespace tessaro {
namespace {

#ifndef IOCTL_HID_GET_INPUT_REPORT
#define IOCTL_HID_GET_INPUT_REPORT \
    CTL_CODE(FILE_DEVICE_KEYBOARD, 104, METHOD_OUT_DIRECT, FILE_ANY_ACCESS)
#endif

constexpr GUID kHidClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// One HID collection as the class driver shows it.
struct Collection {
    std::wstring path;
    USHORT vendorId;
    USHORT productId;
    std::wstring product;
    bool numbered;       // its reports carry an id; else the id byte is 0
    USHORT inputLength;  // HIDP_CAPS: the longest report plus the id byte
    USHORT outputLength;
    bool present = true;
    std::vector<std::vector<unsigned char>> written;  // what WriteFile got
    std::vector<unsigned char> asked;                 // the ids get-input-report was asked for
};

std::vector<Collection> collections;
std::vector<std::pair<HANDLE, Collection*>> opened;

Collection* Of(HANDLE handle) {
    for (auto& [h, collection] : opened) {
        if (h == handle)
            return collection;
    }
    return nullptr;
}

decltype(&::CreateFileW) realCreateFileW = nullptr;
decltype(&::WriteFile) realWriteFile = nullptr;
decltype(&::DeviceIoControl) realDeviceIoControl = nullptr;
decltype(&::CloseHandle) realCloseHandle = nullptr;
decltype(&::GetProcAddress) realGetProcAddress = nullptr;

HANDLE WINAPI FakeCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                              DWORD disposition, DWORD flags, HANDLE model) {
    for (Collection& collection : collections) {
        // Windows opens interface paths without regard to letter case.
        if (_wcsicmp(name, collection.path.c_str()) == 0) {
            if (!collection.present) {
                ::SetLastError(ERROR_FILE_NOT_FOUND);
                return INVALID_HANDLE_VALUE;
            }
            HANDLE handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            opened.emplace_back(handle, &collection);
            return handle;
        }
    }
    return realCreateFileW(name, access, share, sa, disposition, flags, model);
}

BOOL WINAPI FakeCloseHandle(HANDLE handle) {
    std::erase_if(opened, [&](const auto& entry) { return entry.first == handle; });
    return realCloseHandle(handle);
}

// Completes an overlapped request the way the driver does: pending, then done with `bytes`.
BOOL Pending(LPOVERLAPPED overlapped, DWORD bytes) {
    overlapped->Internal = 0;  // STATUS_SUCCESS
    overlapped->InternalHigh = bytes;
    if (overlapped->hEvent != nullptr)
        ::SetEvent(overlapped->hEvent);
    ::SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL WINAPI FakeWriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped) {
    Collection* collection = Of(handle);
    if (collection == nullptr)
        return realWriteFile(handle, data, size, written, overlapped);
    if (!collection->present) {
        ::SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    // The class driver takes an output report of exactly the collection's length.
    if (size != collection->outputLength) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    collection->written.emplace_back(bytes, bytes + size);
    return Pending(overlapped, size);
}

BOOL WINAPI FakeDeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) {
    Collection* collection = Of(handle);
    if (collection == nullptr)
        return realDeviceIoControl(handle, code, in, inSize, out, outSize, returned, overlapped);
    if (code != IOCTL_HID_GET_INPUT_REPORT || !collection->present) {
        ::SetLastError(collection->present ? ERROR_INVALID_FUNCTION : ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    if (outSize < collection->inputLength) {
        ::SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    auto* report = static_cast<unsigned char*>(out);
    const unsigned char id = report[0];
    collection->asked.push_back(id);
    if (collection->numbered == (id == 0)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The report at the collection's length, id first; bytes id+1, id+2, ... after it.
    for (USHORT i = 1; i < collection->inputLength; ++i)
        report[i] = static_cast<unsigned char>(id + i);
    // Without numbered reports the count leaves out the id byte (hidapi adds it back).
    return Pending(overlapped,
                   collection->numbered ? collection->inputLength : collection->inputLength - 1u);
}

// cfgmgr32: the interface list of the HID class; every other question is not answered.
CONFIGRET WINAPI FakeListSize(PULONG length, LPGUID, DEVINSTID_W, ULONG) {
    ULONG total = 1;
    for (const Collection& collection : collections)
        total += collection.present ? static_cast<ULONG>(collection.path.size() + 1) : 0;
    *length = total;
    return CR_SUCCESS;
}
CONFIGRET WINAPI FakeList(LPGUID, DEVINSTID_W, PZZWSTR buffer, ULONG length, ULONG) {
    std::wstring list;
    for (const Collection& collection : collections) {
        if (collection.present)
            list += collection.path + L'\0';
    }
    list += L'\0';
    if (list.size() > length)
        return CR_BUFFER_SMALL;
    std::copy(list.begin(), list.end(), buffer);
    return CR_SUCCESS;
}
CONFIGRET WINAPI FakeCmFails() {
    return CR_FAILURE;
}

// hid.dll
void WINAPI FakeGetHidGuid(LPGUID guid) {
    *guid = kHidClass;
}
BOOLEAN WINAPI FakeGetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
    const Collection* collection = Of(handle);
    if (collection == nullptr)
        return FALSE;
    attributes->VendorID = collection->vendorId;
    attributes->ProductID = collection->productId;
    attributes->VersionNumber = 0x0100;
    return TRUE;
}
BOOLEAN CopyString(const std::wstring& text, PVOID buffer, ULONG bytes) {
    if ((text.size() + 1) * sizeof(wchar_t) > bytes)
        return FALSE;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return TRUE;
}
BOOLEAN WINAPI FakeProduct(HANDLE handle, PVOID buffer, ULONG bytes) {
    const Collection* collection = Of(handle);
    return collection != nullptr && CopyString(collection->product, buffer, bytes);
}
BOOLEAN WINAPI FakeManufacturer(HANDLE handle, PVOID buffer, ULONG bytes) {
    return Of(handle) != nullptr && CopyString(L"Calbrin", buffer, bytes);
}
BOOLEAN WINAPI FakeSerial(HANDLE handle, PVOID buffer, ULONG bytes) {
    return Of(handle) != nullptr && CopyString(L"0001", buffer, bytes);
}
BOOLEAN WINAPI FakeGetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* data) {
    Collection* collection = Of(handle);
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(collection);
    return collection != nullptr;
}
BOOLEAN WINAPI FakeFreePreparsedData(PHIDP_PREPARSED_DATA) {
    return TRUE;
}
NTSTATUS WINAPI FakeGetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
    const auto* collection = reinterpret_cast<const Collection*>(data);
    *caps = HIDP_CAPS{};
    caps->UsagePage = 0xFF00;
    caps->Usage = 1;
    caps->InputReportByteLength = collection->inputLength;
    caps->OutputReportByteLength = collection->outputLength;
    return HIDP_STATUS_SUCCESS;
}
BOOLEAN WINAPI FakeTrue() {
    return TRUE;
}
BOOLEAN WINAPI FakeFalse() {
    return FALSE;
}

FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
    static const std::vector<std::pair<std::string, void*>> fakes = {
        {"CM_Get_Device_Interface_List_SizeW", reinterpret_cast<void*>(&FakeListSize)},
        {"CM_Get_Device_Interface_ListW", reinterpret_cast<void*>(&FakeList)},
        {"CM_Get_Device_Interface_PropertyW", reinterpret_cast<void*>(&FakeCmFails)},
        {"CM_Locate_DevNodeW", reinterpret_cast<void*>(&FakeCmFails)},
        {"CM_Get_Parent", reinterpret_cast<void*>(&FakeCmFails)},
        {"CM_Get_DevNode_PropertyW", reinterpret_cast<void*>(&FakeCmFails)},
        {"HidD_GetHidGuid", reinterpret_cast<void*>(&FakeGetHidGuid)},
        {"HidD_GetAttributes", reinterpret_cast<void*>(&FakeGetAttributes)},
        {"HidD_GetSerialNumberString", reinterpret_cast<void*>(&FakeSerial)},
        {"HidD_GetManufacturerString", reinterpret_cast<void*>(&FakeManufacturer)},
        {"HidD_GetProductString", reinterpret_cast<void*>(&FakeProduct)},
        {"HidD_SetFeature", reinterpret_cast<void*>(&FakeFalse)},
        {"HidD_GetFeature", reinterpret_cast<void*>(&FakeFalse)},
        {"HidD_GetInputReport", reinterpret_cast<void*>(&FakeFalse)},
        {"HidD_GetIndexedString", reinterpret_cast<void*>(&FakeFalse)},
        {"HidD_GetPreparsedData", reinterpret_cast<void*>(&FakeGetPreparsedData)},
        {"HidD_FreePreparsedData", reinterpret_cast<void*>(&FakeFreePreparsedData)},
        {"HidP_GetCaps", reinterpret_cast<void*>(&FakeGetCaps)},
        {"HidD_SetNumInputBuffers", reinterpret_cast<void*>(&FakeTrue)},
    };
    if (reinterpret_cast<ULONG_PTR>(name) > 0xFFFF) {
        for (const auto& [fakeName, function] : fakes) {
            if (fakeName == name)
                return reinterpret_cast<FARPROC>(function);
        }
    }
    return realGetProcAddress(module, name);
}

// Points `module`'s import of `function` from `dll` at `replacement`, keeping the original.
template <class F>
bool Redirect(HMODULE module, const char* dll, const char* function, F replacement, F& original) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    bool done = false;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (entry->OriginalFirstThunk != 0
                                                                      ? entry->OriginalFirstThunk
                                                                      : entry->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
            if (original == nullptr)
                original = reinterpret_cast<F>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            ::VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
            done = true;
        }
    }
    return done;
}

// The collections of the tests: a meter with numbered reports of 64 bytes (65 with the id), a
// second meter without numbered reports and a product string beyond the BMP, and a keyboard.
constexpr wchar_t kMeterPath[] =
    L"\\\\?\\hid#vid_10c4&pid_82cd#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr wchar_t kPlainMeterPath[] =
    L"\\\\?\\hid#vid_10c4&pid_82cd#7&99aa&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr wchar_t kKeyboardPath[] =
    L"\\\\?\\hid#vid_046d&pid_c31c&mi_00#7&11aa&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr char kMeterPathUtf8[] =
    R"(\\?\hid#vid_10c4&pid_82cd#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";

class HidapiWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const HMODULE hidapi = ::GetModuleHandleW(L"libhidapi.dll");
        ASSERT_NE(hidapi, nullptr) << "hidapi is not the shared library the program ships";
        // hidapi's own calls, and the transport's (linked into this program) for the lengths.
        for (const HMODULE module : {hidapi, ::GetModuleHandleW(nullptr)}) {
            Redirect(module, "kernel32.dll", "CreateFileW", &FakeCreateFileW, realCreateFileW);
            Redirect(module, "kernel32.dll", "WriteFile", &FakeWriteFile, realWriteFile);
            Redirect(module, "kernel32.dll", "DeviceIoControl", &FakeDeviceIoControl,
                     realDeviceIoControl);
            Redirect(module, "kernel32.dll", "CloseHandle", &FakeCloseHandle, realCloseHandle);
            Redirect(module, "kernel32.dll", "GetProcAddress", &FakeGetProcAddress,
                     realGetProcAddress);
        }
        ASSERT_NE(realGetProcAddress, nullptr);
        ASSERT_NE(realDeviceIoControl, nullptr);
    }

    void SetUp() override {
        collections = {
            {kMeterPath,
             kMeterVendorId,
             kMeterProductId,
             L"Sound Level Meter",
             true,
             65,
             65,
             true,
             {},
             {}},
            {kKeyboardPath, 0x046D, 0xC31C, L"Keyboard", false, 9, 2, true, {}, {}},
            {kPlainMeterPath,
             kMeterVendorId,
             kMeterProductId,
             L"Meter \U0001F50A",
             false,
             33,
             33,
             true,
             {},
             {}},
        };
        opened.clear();
        hid_ = std::make_unique<HidapiTransport>();
    }
    void TearDown() override { hid_.reset(); }

    static constexpr HidIds kMeters{kMeterVendorId, kMeterProductId};
    std::unique_ptr<HidapiTransport> hid_;
};

TEST_F(HidapiWindows, MetersAreListedByVendorAndProductUnderTheirInterfacePaths) {
    ASSERT_EQ(hid_->CountDevices(kMeters), 2u);
    const auto first = hid_->DeviceStrings(0, kMeters);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->product, "Sound Level Meter");
    EXPECT_EQ(first->path, kMeterPathUtf8);
    // UTF-16: one character beyond the BMP is two units, and one '?'.
    const auto second = hid_->DeviceStrings(1, kMeters);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->product, "Meter ?");
    EXPECT_FALSE(hid_->DeviceStrings(2, kMeters));
}

TEST_F(HidapiWindows, ReportsTravelAtTheCollectionsLengthsWithTheIdFirst) {
    ASSERT_EQ(hid_->CountDevices(kMeters), 2u);
    const auto device = hid_->Open(0, kMeters);
    ASSERT_NE(device, nullptr);
    // The lengths a transfer must have on Windows, from the capabilities.
    EXPECT_EQ(device->Info().inputLength, 65);
    EXPECT_EQ(device->Info().outputLength, 65);
    EXPECT_EQ(device->Info().path, std::string(kMeterPathUtf8));

    std::vector<std::uint8_t> out(device->Info().outputLength, 0);
    out[0] = 2;
    out[1] = 0x11;
    out[64] = 0x99;
    EXPECT_EQ(device->SetOutputReport(out), HidTransfer::Done);
    ASSERT_EQ(collections[0].written.size(), 1u);
    EXPECT_EQ(collections[0].written[0], out);

    std::vector<std::uint8_t> in(device->Info().inputLength, 0);
    in[0] = 5;
    EXPECT_EQ(device->GetInputReport(in), HidTransfer::Done);
    EXPECT_EQ(collections[0].asked, std::vector<unsigned char>{5});
    EXPECT_EQ(in[0], 5);
    EXPECT_EQ(in[1], 6);
    EXPECT_EQ(in[64], 5 + 64);
}

TEST_F(HidapiWindows, ADeviceWithoutNumberedReportsTakesAndGivesReportZeroWhole) {
    ASSERT_EQ(hid_->CountDevices(kMeters), 2u);
    const auto device = hid_->Open(1, kMeters);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Info().inputLength, 33);
    std::vector<std::uint8_t> in(33, 0);
    // The driver counts the data alone; hidapi adds the id byte back, and the report is whole.
    EXPECT_EQ(device->GetInputReport(in), HidTransfer::Done);
    EXPECT_EQ(in[0], 0);
    EXPECT_EQ(in[32], 32);
    std::vector<std::uint8_t> out(33, 7);
    out[0] = 0;
    EXPECT_EQ(device->SetOutputReport(out), HidTransfer::Done);
    ASSERT_EQ(collections[2].written.size(), 1u);
    EXPECT_EQ(collections[2].written[0], out);
}

TEST_F(HidapiWindows, ShortReportsArePaddedAndTooLongOnesFail) {
    ASSERT_EQ(hid_->CountDevices(kMeters), 2u);
    const auto device = hid_->Open(0, kMeters);
    ASSERT_NE(device, nullptr);
    // hidapi pads a shorter report with zeros to the collection's length and says so.
    std::vector<std::uint8_t> shorter{2, 1, 0x42};
    EXPECT_EQ(device->SetOutputReport(shorter), HidTransfer::Done);
    ASSERT_EQ(collections[0].written.size(), 1u);
    EXPECT_EQ(collections[0].written[0].size(), 65u);
    EXPECT_EQ(collections[0].written[0][2], 0x42);
    EXPECT_EQ(collections[0].written[0][64], 0);
    // A longer one reaches the driver as it is, which refuses it.
    std::vector<std::uint8_t> longer(80, 1);
    EXPECT_EQ(device->SetOutputReport(longer), HidTransfer::Failed);
    // A buffer shorter than the report: the driver refuses it rather than cut the report.
    std::vector<std::uint8_t> small(10, 0);
    small[0] = 5;
    EXPECT_EQ(device->GetInputReport(small), HidTransfer::Failed);
}

TEST_F(HidapiWindows, AMeterGoneBetweenListingAndUseFailsCleanly) {
    ASSERT_EQ(hid_->CountDevices(kMeters), 2u);
    const auto device = hid_->Open(0, kMeters);
    ASSERT_NE(device, nullptr);
    collections[0].present = false;
    std::vector<std::uint8_t> report(65, 0);
    report[0] = 5;
    EXPECT_EQ(device->GetInputReport(report), HidTransfer::Failed);
    EXPECT_EQ(device->SetOutputReport(report), HidTransfer::Failed);
    // Opening lists again: only the meter still there is found.
    EXPECT_EQ(hid_->CountDevices(kMeters), 1u);
    const auto other = hid_->Open(0, kMeters);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Info().inputLength, 33);
    EXPECT_EQ(hid_->Open(1, kMeters), nullptr);
}

TEST_F(HidapiWindows, TheLibraryFrontAnswersWithTheLengthsOfTheOpenMeter) {
    HidLibrary library(std::make_unique<HidapiTransport>());
    ASSERT_EQ(library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    std::array<char, kHidStringChars> path{};
    ASSERT_EQ(
        library.HidDevice_GetHidString(0, kMeterVendorId, kMeterProductId, kHidStringPath, path),
        kHidSuccess);
    EXPECT_STREQ(path.data(), kMeterPathUtf8);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(library.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    EXPECT_EQ(library.HidDevice_GetInputReportBufferLength(handle), 65);
    EXPECT_EQ(library.HidDevice_GetOutputReportBufferLength(handle), 65);
    std::vector<std::uint8_t> report(65, 0);
    report[0] = 5;
    EXPECT_EQ(library.HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    EXPECT_EQ(report[1], 6);
    library.HidDevice_Close(handle);
}

}  // namespace
}  // namespace tessaro
