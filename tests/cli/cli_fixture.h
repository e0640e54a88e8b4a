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
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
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
        // The runs of one test share what they downloaded, as one user's runs do.
        context.downloadsFile = folder_ / "downloads";
        context.makeLibrary = [this](const cli::GlobalOptions&, std::string&) {
            // The command owns the library for its run; the meters live on in the test.
            return std::make_unique<HidLibrary>(library_->Transport());
        };
        const int code = cli::RunCli(args, context);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

    static std::string Slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The final line break adds no empty line, but blank lines inside the text are kept.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ManualClock clock_;
    // Declared after clock_, which its initializer needs: members are initialized in order of
    // declaration.
    std::unique_ptr<sim::SimHidLibrary> library_ = std::make_unique<sim::SimHidLibrary>(clock_);

private:
    std::filesystem::path folder_;
};

}  // namespace tessaro::test
