/*
 * Feeds argument lists and a value standing for the TESSARO_HID variable to ParseCommandLine and
 * compares the outcome, meter source and file that come back. A table covers the accepted forms,
 * their precedence and the mistakes. Two further tests cover a bad environment value, which must
 * not stop the program, and names that are not UTF-8, which pass through ArgumentsOf first. No
 * environment variable is read or set here, so the cases cannot disturb each other.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "ui_base/file_names.h"

namespace tessaro {
namespace {

using Kind = MeterChoice::Kind;
using Outcome = CommandLine::Outcome;

TEST(CommandLineParse, SourcesFilesAndMistakes) {
    // Expected values stand beside the input. For Error, Help and Version rows just the outcome
    // counts, so their kind, simulate, socket and file are fillers.
    struct Case {
        QStringList args;
        std::string env;
        Outcome outcome;
        Kind kind;
        std::string simulate;
        std::string socket;
        QString file;
    };
    const Case cases[] = {
        {{}, "", Outcome::Run, Kind::Hardware, "", "", ""},
        {{"office.TRec"}, "", Outcome::Run, Kind::Hardware, "", "", "office.TRec"},
        {{"--simulate"}, "", Outcome::Run, Kind::Simulated, "both", "", ""},
        {{"--simulate=sound", "a.trec"}, "", Outcome::Run, Kind::Simulated, "sound", "", "a.trec"},
        {{"--simulate=light"}, "", Outcome::Run, Kind::Simulated, "light", "", ""},
        {{"--simulate=both"}, "", Outcome::Run, Kind::Simulated, "both", "", ""},
        {{"--hid", "unix:/tmp/m.sock"}, "", Outcome::Run, Kind::Socket, "", "/tmp/m.sock", ""},
        {{"--hid=unix:/tmp/m.sock", "x"}, "", Outcome::Run, Kind::Socket, "", "/tmp/m.sock", "x"},
        // TESSARO_HID when nothing on the command line says otherwise.
        {{}, "unix:/run/e.sock", Outcome::Run, Kind::Socket, "", "/run/e.sock", ""},
        {{"--hid", "hidapi"}, "unix:/run/e.sock", Outcome::Run, Kind::Hardware, "", "", ""},
        {{"--simulate"}, "unix:/run/e.sock", Outcome::Run, Kind::Simulated, "both", "", ""},
        // A file whose name starts with a dash, after "--".
        {{"--", "-odd.TRec"}, "", Outcome::Run, Kind::Hardware, "", "", "-odd.TRec"},
        {{"--help"}, "", Outcome::Help, Kind::Hardware, "", "", ""},
        {{"--version"}, "", Outcome::Version, Kind::Hardware, "", "", ""},
        {{"--simulate=water"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"--hid"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"--hid", "tcp:1.2.3.4"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"--hid", "unix:"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"--simulate", "--hid", "unix:/x"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"a.TRec", "b.TRec"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
        {{"--frobnicate"}, "", Outcome::Error, Kind::Hardware, "", "", ""},
    };
    for (const Case& c : cases) {
        // Rows share one loop, so the label with arguments and environment is what tells which row
        // failed.
        const std::string label = c.args.join(' ').toStdString() + " env=" + c.env;
        const CommandLine line = ParseCommandLine(c.args, c.env);
        EXPECT_EQ(line.outcome, c.outcome) << label;
        // A mistake must come with some text for the user. The wording is left free, and the
        // remaining fields are not looked at.
        if (c.outcome == Outcome::Error) {
            EXPECT_FALSE(line.error.isEmpty()) << label;
            continue;
        }
        if (c.outcome != Outcome::Run)
            continue;
        EXPECT_EQ(line.source.kind, c.kind) << label;
        // The simulate text is compared for simulated sources alone. A bare --simulate must arrive
        // as "both", the same as --simulate=both.
        if (c.kind == Kind::Simulated) {
            EXPECT_EQ(line.source.simulate, c.simulate) << label;
        }
        // Compared for hardware and simulated runs too: with --simulate and unix:/run/e.sock in
        // the environment the path must stay empty, so the overruled value does not leak through.
        EXPECT_EQ(line.source.socketPath, c.socket) << label;
        EXPECT_EQ(line.file, c.file) << label;
    }
}

TEST(CommandLineParse, UnusableEnvironmentStillStartsAndSaysWhy) {
    // The same kind of mistake after --hid is an Error; from the environment it leaves the outcome
    // at Run, keeps the file and is reported in environmentError.
    const CommandLine bad = ParseCommandLine({"site.TRec"}, "serial:COM1");
    EXPECT_EQ(bad.outcome, Outcome::Run);
    EXPECT_EQ(bad.file, "site.TRec");
    EXPECT_TRUE(bad.environmentError.contains("TESSARO_HID"));
    // An explicit choice needs no environment.
    EXPECT_TRUE(ParseCommandLine({"--simulate"}, "serial:COM1").environmentError.isEmpty());
    EXPECT_TRUE(ParseCommandLine({"--hid", "hidapi"}, "serial:COM1").environmentError.isEmpty());
    EXPECT_TRUE(ParseCommandLine({}, "unix:/run/m.sock").environmentError.isEmpty());
}

TEST(CommandLineParse, ArgumentsKeepEveryByteOfANameThatIsNotUtf8) {
    // A hex escape takes in all hex digits that follow, so the dot after \xFF and \xE9 is what
    // ends it. A letter such as "a" there would change the byte.
    const char* argv[] = {"tessaro", "--hid", "unix:/run/m\xFF.sock", "/data/caf\xE9.TRec"};
    const QStringList arguments = ArgumentsOf(4, argv);
    // Four entries give three arguments, because the program name is dropped; the file is
    // therefore arguments[2].
    ASSERT_EQ(arguments.size(), 3);
    // Checked before parsing as well, so a lost byte can be placed in ArgumentsOf or in the
    // parser.
    EXPECT_EQ(EncodeFileName(arguments[2]), QByteArray("/data/caf\xE9.TRec"));
    const CommandLine line = ParseCommandLine(arguments, "");
    ASSERT_EQ(line.outcome, Outcome::Run);
    EXPECT_EQ(EncodeFileName(line.file), QByteArray("/data/caf\xE9.TRec"));
    EXPECT_EQ(line.source.socketPath, "/run/m\xFF.sock");
    // The same from the environment.
    EXPECT_EQ(ParseCommandLine({}, "unix:/run/e\xE9.sock").source.socketPath, "/run/e\xE9.sock");
}

}  // namespace
}  // namespace tessaro
