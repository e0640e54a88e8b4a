#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "link/meter_lock.h"

// The lock on Windows: named kernel objects in the Global namespace, so that every session and
// every user of the machine meets the same ones. hidapi opens a meter shared for reading and
// writing, so the system keeps no program off it; these objects do.
//
// A shared holder keeps the "shared" event open, an exclusive holder the "exclusive" one; an
// object exists while anyone has it open, and the system closes a program's handles when it
// ends, so a crashed holder frees the meter. Whether the objects exist is only looked at and
// changed while holding the "gate" mutex, for a moment and on one thread.
namespace tessaro {

namespace {

constexpr DWORD kGateWaitMs = 2000;

std::wstring Wide(std::string_view text) {
    if (text.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string Utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = size != 0 && text != nullptr ? std::wstring(text, size) : L"";
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message.empty() ? "system error " + std::to_string(code) : Utf8(message);
}

// Who may use the objects: everyone may wait on them and release the gate, so that any user's
// program can open what another user's program made; nobody else may change their security.
class EveryoneMayUse {
public:
    EveryoneMayUse() {
        // SYNCHRONIZE | MUTEX_MODIFY_STATE | EVENT_MODIFY_STATE for Everyone, all for SYSTEM.
        ok_ =
            ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:(A;;GA;;;SY)(A;;0x00100003;;;WD)", SDDL_REVISION_1, &descriptor_, nullptr) != 0;
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    ~EveryoneMayUse() { ::LocalFree(descriptor_); }
    EveryoneMayUse(const EveryoneMayUse&) = delete;
    EveryoneMayUse& operator=(const EveryoneMayUse&) = delete;

    [[nodiscard]] SECURITY_ATTRIBUTES* Attributes() { return ok_ ? &attributes_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
    bool ok_ = false;
};

enum class Presence { Absent, Present, Foreign };

// Whether the event `name` exists. One that exists but is not an event this program's kind can
// open was not made by it: somebody put it there.
Presence Look(const std::wstring& name, DWORD& error) {
    HANDLE probe = ::OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (probe != nullptr) {
        ::CloseHandle(probe);
        return Presence::Present;
    }
    error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Presence::Absent : Presence::Foreign;
}

// Opens (making it when missing) the event `name` and keeps it; null with `error` set when it
// cannot be had.
HANDLE Hold(const std::wstring& name, DWORD& error) {
    EveryoneMayUse security;
    HANDLE event = ::CreateEventExW(security.Attributes(), name.c_str(), CREATE_EVENT_MANUAL_RESET,
                                    SYNCHRONIZE);
    if (event == nullptr)
        error = ::GetLastError();
    return event;
}

void Drop(void*& object) {
    if (object != nullptr)
        ::CloseHandle(object);
    object = nullptr;
}

}  // namespace

std::string MeterLock::CanonicalKey(std::string_view key) {
    // Windows compares device paths and file names without regard to letter case, takes '/' for
    // '\' and reaches a device through either \\?\ or \\.\: one meter, one key.
    std::wstring wide = Wide(key);
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    for (std::size_t at = 0; (at = wide.find(L"\\\\.\\", at)) != std::wstring::npos; at += 4)
        wide[at + 2] = L'?';
    if (!wide.empty())
        ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

std::filesystem::path MeterLock::MachineFolder() {
    return "Global";
}

void MeterLock::Close() {
    Drop(objects_[0]);
    Drop(objects_[1]);
    held_ = false;
}

MeterLock::Result MeterLock::TryLock(Mode mode) {
    problem_.clear();
    if (held_ && heldMode_ == mode)
        return Result::Taken;
    // The objects' names: the key (already in its one spelling) hashed, as for a lock file.
    const std::wstring base = L"Global\\" + Wide(FileName(Utf8(file_.generic_wstring())));
    const std::wstring sharedName = base + L".shared";
    const std::wstring exclusiveName = base + L".exclusive";

    EveryoneMayUse security;
    HANDLE gate = ::CreateMutexExW(security.Attributes(), (base + L".gate").c_str(), 0,
                                   SYNCHRONIZE | MUTEX_MODIFY_STATE);
    if (gate == nullptr)
        return Refuse(SystemMessage(::GetLastError()));
    struct Gate {
        HANDLE mutex;
        bool entered = false;
        ~Gate() {
            if (entered)
                ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        }
    } guard{gate};
    // An abandoned gate (its holder ended inside) is entered all the same: the objects it was
    // looking at went with the holder's handles.
    const DWORD waited = ::WaitForSingleObject(gate, kGateWaitMs);
    if (waited == WAIT_TIMEOUT)
        return Result::Busy;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return Refuse(SystemMessage(::GetLastError()));
    guard.entered = true;

    void*& shared = objects_[0];
    void*& exclusive = objects_[1];
    DWORD error = 0;
    auto foreign = [&] {
        return Refuse(
            "an object of the lock's name that this program did not make stands in "
            "its place (" +
            SystemMessage(error) + ")");
    };

    if (mode == Mode::Shared) {
        if (exclusive == nullptr) {
            switch (Look(exclusiveName, error)) {
                case Presence::Present:
                    return Result::Busy;
                case Presence::Foreign:
                    return foreign();
                case Presence::Absent:
                    break;
            }
        }
        // From exclusive to shared: the shared object is taken before the exclusive one goes,
        // so that nobody can slip in between.
        shared = Hold(sharedName, error);
        if (shared == nullptr)
            return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                       ? foreign()
                       : Refuse(SystemMessage(error));
        Drop(exclusive);
        held_ = true;
        heldMode_ = Mode::Shared;
        return Result::Taken;
    }

    switch (Look(exclusiveName, error)) {
        case Presence::Present:
            return Result::Busy;
        case Presence::Foreign:
            return foreign();
        case Presence::Absent:
            break;
    }
    // Our own shared hold is let go for the look, so that only others' holds are seen, and taken
    // back when they keep the meter.
    const bool wasShared = shared != nullptr;
    Drop(shared);
    const Presence others = Look(sharedName, error);
    if (others != Presence::Absent) {
        if (wasShared) {
            DWORD again = 0;
            shared = Hold(sharedName, again);
        }
        held_ = shared != nullptr;
        if (others == Presence::Foreign)
            return foreign();
        return Result::Busy;
    }
    exclusive = Hold(exclusiveName, error);
    if (exclusive == nullptr) {
        if (wasShared) {
            DWORD again = 0;
            shared = Hold(sharedName, again);
        }
        held_ = shared != nullptr;
        return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                   ? foreign()
                   : Refuse(SystemMessage(error));
    }
    held_ = true;
    heldMode_ = Mode::Exclusive;
    return Result::Taken;
}

void MeterLock::Unlock() {
    // Closing is all: an object nobody has open is gone.
    Close();
}

}  // namespace tessaro
