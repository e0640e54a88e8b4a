#include <windows.h>

#include <dbt.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "link/system_device_watcher_win.h"

namespace tessaro {

const wchar_t kDeviceWatcherWindowClass[] = L"TessaroDeviceWatcher";

std::wstring DeviceWatcherWindowTitle() {
    return L"Tessaro device watcher " + std::to_wstring(::GetCurrentProcessId());
}

namespace {

// GUID_DEVINTERFACE_HID, the interface class every HID collection is announced under.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::string Utf8Of(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

// Device-interface notifications of the HID class, received by a message-only window on a
// thread of its own (the UI's event loop is Qt's, and the CLI has none). The window procedure
// only queues what it hears; Poll() runs on the caller's thread and turns the queue into events
// named as the library lists the meters: the system spells an interface path in its own letter
// case, and it announces every HID device, not only meters.
class NotifiedDeviceWatcher final : public DeviceWatcher {
public:
    explicit NotifiedDeviceWatcher(HidLibrary& library) : library_(library) {}

    ~NotifiedDeviceWatcher() override {
        if (window_ != nullptr)
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        if (thread_.joinable())
            thread_.join();
    }
    NotifiedDeviceWatcher(const NotifiedDeviceWatcher&) = delete;
    NotifiedDeviceWatcher& operator=(const NotifiedDeviceWatcher&) = delete;

    // Starts the thread; false when the window or the registration cannot be had.
    bool Start() {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        started_.wait(lock, [this] { return state_ != State::Starting; });
        return state_ == State::Listening;
    }

    // Only a drain of the queue unless something was heard: cheap enough for a short period.
    [[nodiscard]] int PollIntervalMs() const override { return 250; }

    [[nodiscard]] std::vector<DeviceEvent> Poll() override {
        std::vector<DeviceEvent> heard;
        {
            std::lock_guard lock(mutex_);
            heard.swap(heard_);
        }
        if (!primed_) {
            // Meters attached before the first poll are not arrivals; the list has them.
            known_ = ListMeters();
            primed_ = true;
            return {};
        }
        if (heard.empty())
            return {};
        const std::vector<std::string> now = ListMeters();
        std::vector<DeviceEvent> events;
        auto find = [](const std::vector<std::string>& paths, const std::string& path) {
            return std::find_if(paths.begin(), paths.end(), [&](const std::string& listed) {
                return SameDevicePath(listed, path);
            });
        };
        for (const DeviceEvent& notice : heard) {
            // A removed meter is named as it was listed, an arrived one as it is listed now.
            const std::vector<std::string>& paths =
                notice.kind == DeviceEventKind::Arrival ? now : known_;
            const auto listed = find(paths, notice.path);
            if (listed != paths.end())
                events.push_back({notice.kind, *listed});
        }
        // What changed without its notice reaching us (the window was busy, or the system
        // merged notices) still counts.
        auto reported = [&](DeviceEventKind kind, const std::string& path) {
            return std::any_of(events.begin(), events.end(), [&](const DeviceEvent& event) {
                return event.kind == kind && event.path == path;
            });
        };
        for (const std::string& path : known_) {
            if (find(now, path) == now.end() && !reported(DeviceEventKind::Removal, path))
                events.push_back({DeviceEventKind::Removal, path});
        }
        for (const std::string& path : now) {
            if (find(known_, path) == known_.end() && !reported(DeviceEventKind::Arrival, path))
                events.push_back({DeviceEventKind::Arrival, path});
        }
        known_ = now;
        return events;
    }

private:
    enum class State { Starting, Listening, Failed };

    std::vector<std::string> ListMeters() {
        std::vector<std::string> paths;
        const std::uint32_t count = std::min(
            library_.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), kMostHidDevices);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::array<char, kHidStringChars> path{};
            if (library_.HidDevice_GetHidString(i, kMeterVendorId, kMeterProductId, kHidStringPath,
                                                path) == kHidSuccess &&
                path[0] != '\0') {
                paths.emplace_back(path.data());
            }
        }
        return paths;
    }

    void Run() {
        HWND window = OpenWindow();
        HDEVNOTIFY registration = nullptr;
        if (window != nullptr) {
            DEV_BROADCAST_DEVICEINTERFACE_W filter{};
            filter.dbcc_size = sizeof filter;
            filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
            filter.dbcc_classguid = kHidInterfaceClass;
            registration =
                ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        }
        {
            std::lock_guard lock(mutex_);
            if (registration != nullptr) {
                window_ = window;
                state_ = State::Listening;
            } else {
                state_ = State::Failed;
            }
        }
        started_.notify_all();
        if (registration == nullptr) {
            if (window != nullptr)
                ::DestroyWindow(window);
            return;
        }
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::UnregisterDeviceNotification(registration);
    }

    HWND OpenWindow() {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &NotifiedDeviceWatcher::WindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kDeviceWatcherWindowClass;
        // A second watcher finds the class registered by the first.
        if (::RegisterClassExW(&windowClass) == 0 &&
            ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return nullptr;
        }
        return ::CreateWindowExW(0, kDeviceWatcherWindowClass, DeviceWatcherWindowTitle().c_str(),
                                 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<NotifiedDeviceWatcher*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
            case WM_DEVICECHANGE:
                if (self != nullptr)
                    self->Heard(wParam, lParam);
                return TRUE;
            case WM_CLOSE:
                ::DestroyWindow(window);
                return 0;
            case WM_DESTROY:
                ::PostQuitMessage(0);
                return 0;
            default:
                return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

    void Heard(WPARAM what, LPARAM data) {
        if (what != DBT_DEVICEARRIVAL && what != DBT_DEVICEREMOVECOMPLETE)
            return;
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
        if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
            header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
            return;
        }
        const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        if (!::IsEqualGUID(device->dbcc_classguid, kHidInterfaceClass))
            return;
        std::string path = Utf8Of(device->dbcc_name);
        if (path.empty())
            return;
        std::lock_guard lock(mutex_);
        heard_.push_back(
            {what == DBT_DEVICEARRIVAL ? DeviceEventKind::Arrival : DeviceEventKind::Removal,
             std::move(path)});
    }

    HidLibrary& library_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable started_;
    State state_ = State::Starting;   // under mutex_
    HWND window_ = nullptr;           // set once, under mutex_, before Start() returns
    std::vector<DeviceEvent> heard_;  // under mutex_
    bool primed_ = false;             // the caller's thread only
    std::vector<std::string> known_;  // the caller's thread only
};

}  // namespace

std::unique_ptr<DeviceWatcher> MakeSystemDeviceWatcher(HidLibrary& library) {
    auto watcher = std::make_unique<NotifiedDeviceWatcher>(library);
    if (!watcher->Start())
        return nullptr;
    return watcher;
}

}  // namespace tessaro
