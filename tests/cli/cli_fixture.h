#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "link/clock.h"
#include "model/device_type.h"
#include "sim/sim_hid_library.h"

namespace tessaro::test {

// Runs tessaro-cli in-process against simulated meters on a manual clock, and keeps a hand on
// the meters so a test can change them or inject faults.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tessaro-cli-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    sim::SimMeter& AddMeter(std::int32_t type, std::uint16_t stored = 50) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, library_->MeterCount());
        config.storedSamples = stored;
        return library_->AddMeter(config);
    }

    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"tessaro-cli", "--simulate"});
        std::ostringstream out;
        std::ostringstream err;
        cli::CliContext context;
        context.out = &out;
        context.err = &err;
        context.clock = &clock_;
        context.makeLibrary = [this](const cli::GlobalOptions&, std::string&) {
            // The command owns the library for its run; the meters live on in the test.
            return std::unique_ptr<HidLibrary>(new BorrowedLibrary(*library_));
        };
        const int code = cli::RunCli(args, context);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

    static std::string Slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ManualClock clock_;
    std::unique_ptr<sim::SimHidLibrary> library_ = std::make_unique<sim::SimHidLibrary>(clock_);

private:
    // Forwards every call to the test's simulated library.
    class BorrowedLibrary final : public HidLibrary {
    public:
        explicit BorrowedLibrary(HidLibrary& inner) : inner_(inner) {}
        std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t v, std::uint16_t p) override {
            return inner_.HidDevice_GetNumHidDevices(v, p);
        }
        HidStatus HidDevice_GetHidString(std::uint32_t i, std::uint16_t v, std::uint16_t p,
                                         std::uint8_t t, std::span<char> b) override {
            return inner_.HidDevice_GetHidString(i, v, p, t, b);
        }
        HidStatus HidDevice_Open(HidHandle* d, std::uint32_t i, std::uint16_t v, std::uint16_t p,
                                 std::uint32_t n) override {
            return inner_.HidDevice_Open(d, i, v, p, n);
        }
        HidStatus HidDevice_GetString(HidHandle d, std::uint8_t t, std::span<char> b) override {
            return inner_.HidDevice_GetString(d, t, b);
        }
        void HidDevice_SetTimeouts(HidHandle d, std::uint32_t g, std::uint32_t s) override {
            inner_.HidDevice_SetTimeouts(d, g, s);
        }
        bool HidDevice_IsOpened(HidHandle d) override { return inner_.HidDevice_IsOpened(d); }
        std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle d) override {
            return inner_.HidDevice_GetInputReportBufferLength(d);
        }
        std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle d) override {
            return inner_.HidDevice_GetOutputReportBufferLength(d);
        }
        HidStatus HidDevice_GetInputReport_Control(HidHandle d,
                                                   std::span<std::uint8_t> b) override {
            return inner_.HidDevice_GetInputReport_Control(d, b);
        }
        HidStatus HidDevice_SetOutputReport_Interrupt(HidHandle d,
                                                      std::span<const std::uint8_t> b) override {
            return inner_.HidDevice_SetOutputReport_Interrupt(d, b);
        }
        HidStatus HidDevice_Close(HidHandle d) override { return inner_.HidDevice_Close(d); }
        void HidDevice_GetHidGuid(HidGuid* g) override { inner_.HidDevice_GetHidGuid(g); }

    private:
        HidLibrary& inner_;
    };

    std::filesystem::path folder_;
};

}  // namespace tessaro::test
