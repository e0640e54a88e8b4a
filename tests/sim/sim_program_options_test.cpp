// What the two simulator programs share of their command lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/device_type.h"
#include "sim/sim_program_options.h"

namespace tessaro::sim {
namespace {

// The message a refused value gives, or nothing when it is taken.
template <class Parse>
std::optional<std::string> Refusal(Parse parse) {
    // Only OptionError counts as a refusal; an exception of another type leaves this function and
    // fails the test.
    try {
        (void)parse();
    } catch (const OptionError& error) {
        return error.message;
    }
    return std::nullopt;
}

TEST(ParseOptionNumber, TakesPlainDecimalsUpToTheMost) {
    // The maximum is inclusive, as 255 with a limit of 255 shows. Leading zeros do not switch to
    // octal: "007" is 7. The last row is 2^32 - 1, the largest value the result type holds.
    const struct {
        const char* text;
        std::uint32_t max;
        std::uint32_t value;
    } taken[] = {
        {"0", 10, 0},
        {"255", 255, 255},
        {"007", 255, 7},
        {"4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : taken)
        EXPECT_EQ(ParseOptionNumber(c.text, "seed", c.max), c.value) << c.text;
}

TEST(ParseOptionNumber, RefusesAnythingElseNamingTheValue) {
    // 256 is one past its limit. 4294967296 is 2^32, which would wrap to 0 in 32 bits, and the
    // long run of nines overflows even 64 bits, so the range has to be checked before any
    // narrowing.
    const struct {
        const char* text;
        std::uint32_t max;
    } refused[] = {
        {"", 255},
        {"256", 255},
        {"4294967296", 0xFFFFFFFF},
        {"-1", 255},
        {"5s", 255},
        {"0x10", 255},
        {"99999999999999999999999", 0xFFFFFFFF},
        // Signs and leading white space, which the standard conversions skip.
        {"+5", 255},
        {" 5", 255},
        {"\f22", 255},
        {"\t-0", 255},
        {"5 ", 255},
    };
    for (const auto& c : refused) {
        // The message repeats the text unchanged; for the empty string it ends right after the
        // colon and space.
        EXPECT_EQ(Refusal([&] { return ParseOptionNumber(c.text, "interval", c.max); }),
                  std::string("invalid interval: ") + c.text)
            << '"' << c.text << '"';
    }
}

TEST(ParseMeterKind, SoundOrLight) {
    EXPECT_EQ(ParseMeterKind("sound"), kDeviceTypeSound);
    EXPECT_EQ(ParseMeterKind("light"), kDeviceTypeLight);
    // The match is exact and case-sensitive, so "Sound" is refused although "sound" is taken.
    for (const char* kind : {"both", "Sound", ""}) {
        EXPECT_EQ(Refusal([&] { return ParseMeterKind(kind); }),
                  std::string("unknown meter: ") + kind + " (sound or light)");
    }
}

TEST(ProgramMeterConfig, TheSharedRecordingOptionsASeedPerMeterAndTheProductGiven) {
    SimulatedMetersOptions options;
    options.storedSamples = 42;
    options.intervalSeconds = 5;
    options.seed = 100;
    const SimMeterConfig first = ProgramMeterConfig(kDeviceTypeSound, 0, options, std::nullopt);
    const SimMeterConfig second =
        ProgramMeterConfig(kDeviceTypeLight, 1, options, std::string("RXB Dock"));
    // With no product given, the default name for that type and index stays.
    EXPECT_EQ(first.product, DefaultMeterConfig(kDeviceTypeSound, 0).product);
    EXPECT_EQ(first.path, DefaultMeterConfig(kDeviceTypeSound, 0).path);
    EXPECT_EQ(second.product, "RXB Dock");
    EXPECT_EQ(second.deviceType, kDeviceTypeLight);
    EXPECT_EQ(second.serialNumber, DefaultMeterConfig(kDeviceTypeLight, 1).serialNumber);
    for (const SimMeterConfig* config : {&first, &second}) {
        EXPECT_EQ(config->storedSamples, 42);
        EXPECT_EQ(config->intervalSeconds, 5u);
    }
    // Each meter's seed is the shared seed plus its index: 100 + 0 and 100 + 1. Two meters of one
    // program therefore do not share a seed.
    EXPECT_EQ(first.seed, 100u);
    EXPECT_EQ(second.seed, 101u);
}

}  // namespace
}  // namespace tessaro::sim
