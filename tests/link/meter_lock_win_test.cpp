#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "link/meter_lock.h"

// The meter lock of the Windows build between programs: named objects every process of the
// machine meets, whatever spelling of the meter's path it was given. The other program is this
// test program again, started with the holder's part below.
namespace tessaro {
namespace {

using Mode = MeterLock::Mode;
using Result = MeterLock::Result;

constexpr char kHolderVariable[] = "TESSARO_LOCK_HOLDER";

// One meter's interface path, unique to this run so that test programs beside it never meet.
std::string MeterPath() {
    return R"(\\?\hid#vid_1a2b&pid_3c4d#7&)" + std::to_string(::GetCurrentProcessId()) +
           R"(&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
}

// The same path as other programs may write it: letter case, \\.\ for \\?\, / for \.
std::vector<std::string> Spellings(const std::string& path) {
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string dotted = path;
    dotted[2] = '.';
    std::string slashes = upper;
    for (char& c : slashes)
        if (c == '\\')
            c = '/';
    return {path, upper, dotted, slashes};
}

const char* Name(Result result) {
    return result == Result::Taken ? "Taken" : result == Result::Busy ? "Busy" : "Unsafe";
}

// The holder's part: takes the lock named in the variable ("shared|exclusive KEY"), says how it
// went on its output, and keeps it until its input closes or it is ended.
TEST(MeterLockHolder, HoldsUntilItsInputCloses) {
    const char* order = std::getenv(kHolderVariable);
    if (order == nullptr)
        GTEST_SKIP() << "started by the tests of another program only";
    const std::string text = order;
    const auto space = text.find(' ');
    ASSERT_NE(space, std::string::npos);
    const Mode mode = text.substr(0, space) == "exclusive" ? Mode::Exclusive : Mode::Shared;
    MeterLock lock = MeterLock::MachineWide(text.substr(space + 1));
    const std::string said = std::string(Name(lock.TryLock(mode))) + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), said.data(), static_cast<DWORD>(said.size()),
                &written, nullptr);
    char byte = 0;
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {
    }
}

// Another program holding the lock: this test program, running the holder's part.
class OtherProgram {
public:
    OtherProgram(Mode mode, const std::string& key) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childOut = nullptr;
        HANDLE childIn = nullptr;
        EXPECT_TRUE(::CreatePipe(&out_, &childOut, &inherit, 0));
        EXPECT_TRUE(::CreatePipe(&childIn, &in_, &inherit, 0));
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        const std::string order = (mode == Mode::Exclusive ? "exclusive " : "shared ") + key;
        ::SetEnvironmentVariableA(kHolderVariable, order.c_str());
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) +
                               L"\" --gtest_filter=MeterLockHolder.HoldsUntilItsInputCloses";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        const BOOL ok = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                         nullptr, nullptr, &startup, &started);
        ::SetEnvironmentVariableA(kHolderVariable, nullptr);
        ::CloseHandle(childOut);
        ::CloseHandle(childIn);
        EXPECT_TRUE(ok) << "cannot start " << ::GetLastError();
        if (!ok)
            return;
        ::CloseHandle(started.hThread);
        process_ = started.hProcess;
        // gtest's own output comes first; the holder's answer is a line of its own.
        std::string seen = "\n";
        char byte = 0;
        DWORD read = 0;
        while (::ReadFile(out_, &byte, 1, &read, nullptr) && read == 1) {
            seen += byte;
            for (const char* answer : {"\nTaken", "\nBusy", "\nUnsafe"}) {
                if (seen.ends_with(std::string(answer) + "\n") ||
                    seen.ends_with(std::string(answer) + "\r\n")) {
                    answer_ = std::string(answer).substr(1);
                    return;
                }
            }
        }
        ADD_FAILURE() << "the other program said: " << seen;
    }
    ~OtherProgram() {
        End();
        ::CloseHandle(out_);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    [[nodiscard]] const std::string& Answer() const { return answer_; }

    // Ends it as a user would close it: its input closes, it returns.
    void End() {
        if (in_ != nullptr)
            ::CloseHandle(in_);
        in_ = nullptr;
        Wait();
    }
    // Ends it as a crash or the task manager would.
    void Kill() {
        if (process_ != nullptr)
            ::TerminateProcess(process_, 9);
        Wait();
    }

private:
    void Wait() {
        if (process_ == nullptr)
            return;
        EXPECT_EQ(::WaitForSingleObject(process_, 30000), WAIT_OBJECT_0);
        ::CloseHandle(process_);
        process_ = nullptr;
    }

    HANDLE process_ = nullptr;
    HANDLE out_ = nullptr;
    HANDLE in_ = nullptr;
    std::string answer_;
};

TEST(MeterLockWin, AnotherProgramsDownloadKeepsEverySpellingOfTheMeterOff) {
    const std::string path = MeterPath();
    OtherProgram download(Mode::Exclusive, path);
    ASSERT_EQ(download.Answer(), "Taken");
    for (const std::string& spelling : Spellings(path)) {
        MeterLock lock = MeterLock::MachineWide(spelling);
        EXPECT_EQ(lock.TryLock(Mode::Shared), Result::Busy) << spelling;
        EXPECT_EQ(lock.TryLock(Mode::Exclusive), Result::Busy) << spelling;
    }
    // A meter the other program does not hold is free.
    MeterLock other = MeterLock::MachineWide(path + "x");
    EXPECT_EQ(other.TryLock(Mode::Exclusive), Result::Taken);
    // Ended however it ends, the program frees the meter.
    download.Kill();
    MeterLock lock = MeterLock::MachineWide(Spellings(path)[1]);
    EXPECT_EQ(lock.TryLock(Mode::Exclusive), Result::Taken);
}

TEST(MeterLockWin, StatusQueriesShareTheMeterAndADownloadWaitsForTheLastOfThem) {
    const std::string path = MeterPath();
    auto first = std::make_unique<OtherProgram>(Mode::Shared, Spellings(path)[2]);
    auto second = std::make_unique<OtherProgram>(Mode::Shared, Spellings(path)[3]);
    ASSERT_EQ(first->Answer(), "Taken");
    ASSERT_EQ(second->Answer(), "Taken");
    MeterLock mine = MeterLock::MachineWide(path);
    EXPECT_EQ(mine.TryLock(Mode::Shared), Result::Taken);
    // From shared to exclusive while others share: refused, and the shared hold stays.
    EXPECT_EQ(mine.TryLock(Mode::Exclusive), Result::Busy);
    {
        OtherProgram download(Mode::Exclusive, path);
        EXPECT_EQ(download.Answer(), "Busy");
    }
    first->End();
    EXPECT_EQ(mine.TryLock(Mode::Exclusive), Result::Busy);
    second->Kill();
    mine.Unlock();
    OtherProgram stillMine(Mode::Shared, path);
    EXPECT_EQ(stillMine.Answer(), "Taken");
    stillMine.End();
    EXPECT_EQ(mine.TryLock(Mode::Shared), Result::Taken);
    EXPECT_EQ(mine.TryLock(Mode::Exclusive), Result::Taken);
    {
        OtherProgram status(Mode::Shared, path);
        EXPECT_EQ(status.Answer(), "Busy");
    }
    // Back to shared: another program's status query may now share it.
    EXPECT_EQ(mine.TryLock(Mode::Shared), Result::Taken);
    OtherProgram status(Mode::Shared, path);
    EXPECT_EQ(status.Answer(), "Taken");
}

TEST(MeterLockWin, AnObjectOfTheLocksNameThatIsNoneOfOursIsRefusedNotTakenAsFree) {
    const std::string path = MeterPath();
    MeterLock lock = MeterLock::MachineWide(path);
    // What the lock's objects are called: the same hash as the lock file's name elsewhere.
    const std::wstring file = lock.File().generic_wstring();
    const std::string name = MeterLock::FileName(std::string(file.begin(), file.end()));
    const std::string planted = "Global\\" + name + ".exclusive";
    HANDLE squatter = ::CreateMutexA(nullptr, FALSE, planted.c_str());
    ASSERT_NE(squatter, nullptr);
    EXPECT_EQ(lock.TryLock(Mode::Shared), Result::Unsafe);
    EXPECT_NE(lock.Problem().find("did not make"), std::string::npos) << lock.Problem();
    ::CloseHandle(squatter);
    EXPECT_EQ(lock.TryLock(Mode::Shared), Result::Taken);
}

TEST(MeterLockWin, LocksInTheirOwnFoldersNeverMeet) {
    const std::string path = MeterPath();
    MeterLock a = MeterLock::InFolder("C:\\tessaro-a", path);
    MeterLock b = MeterLock::InFolder("C:\\tessaro-b", path);
    EXPECT_EQ(a.TryLock(Mode::Exclusive), Result::Taken);
    EXPECT_EQ(b.TryLock(Mode::Exclusive), Result::Taken);
}

}  // namespace
}  // namespace tessaro
