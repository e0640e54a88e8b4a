// The marks sidecar (NAME.TRec.marks.json) as the survey commands and the Record view read it,
// in zones with daylight saving. A sidecar is taken whole or refused naming the mark at fault;
// every mark taken runs forwards; written out again (MarksJson, and WriteMarksFile to a file)
// it reads back the same marks, times to the second; the file reader agrees with the text
// parser; and the samples the marks keep are exactly those no exclude mark holds.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/marks_sidecar.h"
#include "report/survey_marks.h"

using namespace tessaro;

namespace {

int ScratchFd() {
    static const int fd = ::memfd_create("tessaro-fuzz-marks", MFD_CLOEXEC);
    return fd;
}

void WriteScratch(std::string_view text) {
    const int fd = ScratchFd();
    CHECK(fd >= 0 && ::ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
}

// A folder of the process's own for the sidecars written, removed when it ends.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
             "tessaro-fuzz-marks-XXXXXX")
                .string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        static const std::string keep = pattern;
        std::atexit([] { std::filesystem::remove_all(keep); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void UseZone(std::size_t pick) {
    static const char* const kZones[] = {"UTC0", "Europe/Berlin", "America/New_York",
                                         "Australia/Lord_Howe"};
    static std::size_t current = 99;
    pick %= std::size(kZones);
    if (pick == current)
        return;
    current = pick;
    ::setenv("TZ", kZones[pick], 1);
    ::tzset();
}

void CheckKept(const std::vector<SurveyMark>& marks) {
    // Instants around every mark's ends, in time order.
    std::vector<std::int64_t> instants;
    for (const SurveyMark& m : marks) {
        for (const std::int64_t t : {m.from - 1, m.from, m.to - 1, m.to})
            instants.push_back(t);
    }
    std::sort(instants.begin(), instants.end());
    const std::vector<bool> kept = KeptByMarks(instants, marks);
    CHECK(kept.size() == instants.size());
    for (std::size_t i = 0; i < instants.size(); ++i) {
        bool held = false;
        for (const SurveyMark& m : marks)
            held = held || (m.kind == MarkKind::Exclude && m.Holds(instants[i]));
        CHECK(kept[i] == !held);
    }
    CHECK(HasExclusions(marks) == std::any_of(marks.begin(), marks.end(), [](const auto& m) {
              return m.kind == MarkKind::Exclude;
          }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UseZone(size);
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const MarksParse parse = ParseMarksJson(json);
    if (parse.error) {
        CHECK(parse.marks.empty() && !parse.error->empty());
    } else {
        for (const SurveyMark& m : parse.marks) {
            CHECK(m.from < m.to);
            // A time as the file shows it reads back as the same instant.
            CHECK(ParseMarkTime(MarkTimeText(m.from)) == m.from);
            CHECK(ParseMarkTime(MarkTimeText(m.to)) == m.to);
        }
        const MarksParse again = ParseMarksJson(MarksJson(parse.marks));
        CHECK(!again.error && again.marks == parse.marks);
        if (parse.marks.size() <= 64)
            CheckKept(parse.marks);
    }

    // The same text as a file: the reader says what the parser says.
    WriteScratch(json);
    const MarksRead read = ReadMarksFile("/proc/self/fd/" + std::to_string(ScratchFd()));
    CHECK(read.found);
    CHECK(read.error.has_value() == parse.error.has_value());
    CHECK(read.marks == parse.marks);

    // Written whole and read back; no marks removes the file.
    if (!parse.error && parse.marks.size() <= 64) {
        const std::filesystem::path path = Folder() / "r.TRec.marks.json";
        std::string error;
        CHECK(WriteMarksFile(path, parse.marks, &error));
        const MarksRead back = ReadMarksFile(path);
        CHECK(back.found == !parse.marks.empty());
        CHECK(!back.error && back.marks == parse.marks);
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return 0;
}
