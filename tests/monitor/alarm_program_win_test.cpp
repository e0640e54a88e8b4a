// The alarm program on Windows: started by name from PATH, reaped when it ends, and a program
// that is not there is said so.
#include <gtest/gtest.h>

#include <string>

#include "monitor/alarm_program.h"

namespace tessaro {
namespace {

TEST(AlarmProgramWindows, AProgramOnThePathStartsAndIsReaped) {
    // cmd.exe is on every PATH; here it is only a program that ends at once.
    AlarmProgram alarm("cmd.exe");
    std::string error;
    ASSERT_TRUE(alarm.Run({"/d", "/c", "exit 0"}, error)) << error;
    EXPECT_EQ(alarm.Reap(20000), 0);
}

TEST(AlarmProgramWindows, AMissingProgramIsSaidSo) {
    AlarmProgram alarm("no-such-alarm-program-here.exe");
    std::string error;
    EXPECT_FALSE(alarm.Run({"high"}, error));
    EXPECT_NE(error.find("The alarm program no-such-alarm-program-here.exe cannot be started: "),
              std::string::npos)
        << error;
    EXPECT_EQ(alarm.Reap(0), 0);
}

}  // namespace
}  // namespace tessaro
