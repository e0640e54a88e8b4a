// tessaro-cli refuses a FIFO named like a record file at once, as it refuses any file it cannot
// read, instead of waiting for someone to write to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/fifo_watchdog.h"
#include "cli_fixture.h"

namespace tessaro {
namespace {

using test::CliTest;

TEST_F(CliTest, FifoNamedLikeARecordFileIsRefusedWithoutWaiting) {
    const test::FifoWatchdog fifo(Path("fifo.TRec"));
    ASSERT_TRUE(fifo.Made());
    for (const std::string command : {"info", "export"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{command, fifo.Path().string()};
        if (command == "export")
            args.insert(args.end(), {"-o", Path("o.txt").string()});
        const auto r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "File:" + fifo.Path().string() + "\nCan not be opened!\n");
    }
    EXPECT_FALSE(std::filesystem::exists(Path("o.txt")));
    EXPECT_FALSE(fifo.Fired()) << "tessaro-cli waited on the FIFO";
}

}  // namespace
}  // namespace tessaro
