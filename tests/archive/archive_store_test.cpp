// The store suite: every test runs against SQLite and against a throw-away PostgreSQL server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_store.h"
#include "archive/sha256.h"
#include "archive_fixture.h"
#include "model/device_time.h"

namespace tessaro::test {
namespace {

using archive::AddStatus;
using archive::ArchiveError;
using archive::ArchiveFault;
using archive::ArchiveFilter;
using archive::SurveyFields;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::int64_t> Ids(const std::vector<archive::RecordingInfo>& list) {
    std::vector<std::int64_t> ids;
    for (const auto& info : list)
        ids.push_back(info.id);
    return ids;
}

TEST_P(StoreTest, AddKeepsTheBytesExactlyWithTheirFactsAndSampleRows) {
    auto store = Open();
    const std::uint32_t start = ToDeviceTime(1750000000);
    const auto bytes = RecordFileBytes(kDeviceTypeSound, 20, start, "SN4711", 600, u"Yard");
    SurveyFields survey;
    survey.site = "North Yard";
    survey.operatorName = "Kim";
    survey.calBefore = 93.9;
    const archive::AddResult added = store->Add(bytes, survey, "tester");
    EXPECT_EQ(added.status, AddStatus::Added);
    EXPECT_EQ(added.sha256, archive::Sha256Hex(bytes));

    // A store opened afresh gives back the bytes, their facts and the survey fields.
    store = Open(archive::OpenMode::Existing);
    const auto got = store->Get(added.id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->fileBytes, bytes);
    const archive::RecordingInfo& info = got->info;
    EXPECT_EQ(info.serial, "SN4711");
    EXPECT_EQ(info.testName, "Yard");
    EXPECT_EQ(info.startTime, start);
    EXPECT_EQ(info.intervalSeconds, 1u);
    EXPECT_EQ(info.sampleCount, 20);
    EXPECT_EQ(info.unit, "dB");
    EXPECT_EQ(info.weighting, "A");
    EXPECT_EQ(info.addedBy, "tester");
    EXPECT_EQ(info.survey, survey);
    ASSERT_TRUE(info.level);
    EXPECT_GT(*info.level, 60.0);
    EXPECT_LT(*info.level, 60.6);

    const auto samples = store->Samples(added.id);
    ASSERT_EQ(samples.size(), 20u);
    EXPECT_EQ(samples[0].first, FromDeviceTime(start));
    EXPECT_EQ(samples[19].first, FromDeviceTime(start) + 19);
    EXPECT_DOUBLE_EQ(samples[0].second, 60.0);
    EXPECT_DOUBLE_EQ(samples[3].second, 60.3);  // as the list shows it, not 60.2999...
}

TEST_P(StoreTest, TheSameBytesAreNotAddedTwiceAndAnotherDownloadOfTheSameStartIsFlagged) {
    auto store = Open();
    const std::uint32_t start = ToDeviceTime(1750000000);
    const auto first = RecordFileBytes(kDeviceTypeLight, 30, start, "L1");
    const auto again = store->Add(first, NoSurvey(), "a");
    const auto twice = store->Add(first, NoSurvey(), "b");
    EXPECT_EQ(twice.status, AddStatus::Present);
    EXPECT_EQ(twice.id, again.id);

    // The same meter and start with more samples (a later download) is kept and flagged.
    const auto longer = RecordFileBytes(kDeviceTypeLight, 40, start, "L1");
    const auto overlap = store->Add(longer, NoSurvey(), "a");
    EXPECT_EQ(overlap.status, AddStatus::Overlap);
    EXPECT_EQ(store->Get(overlap.id)->info.overlapOf, again.id);
    // Another meter with the same start is no overlap.
    const auto other =
        store->Add(RecordFileBytes(kDeviceTypeLight, 30, start, "L2"), NoSurvey(), "a");
    EXPECT_EQ(other.status, AddStatus::Added);
    EXPECT_EQ(store->List({}).size(), 3u);
    EXPECT_EQ(store->Get(again.id)->info.unit, "Lux");
    EXPECT_EQ(store->Get(again.id)->info.weighting, "");
}

TEST_P(StoreTest, BytesThatAreNoRecordFileAreRefusedAndNothingIsStored) {
    auto store = Open();
    store->Init();
    const std::vector<std::vector<std::uint8_t>> refused{
        {},
        {'>', '!', '!', '0'},                  // no header
        std::vector<std::uint8_t>(200, 'x'),   // another magic
        std::vector<std::uint8_t>(200000, 0),  // larger than any record file
    };
    for (const auto& bytes : refused) {
        try {
            (void)store->Add(bytes, NoSurvey(), "a");
            ADD_FAILURE() << bytes.size() << " bytes were taken";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Fault(), ArchiveFault::BadRecord);
        }
    }
    EXPECT_TRUE(store->List({}).empty());
}

// Text that must be stored and given back byte for byte, and never reach SQL as SQL.
std::vector<std::string> HostileTexts() {
    std::string nuls("a\0b\0\0c", 6);
    std::string bigNote(10240, 'n');
    bigNote[5000] = '\'';
    return {
        "'; DROP TABLE recordings; --",
        "\"); DELETE FROM samples; --",
        nuls,
        "\xff\xfe not UTF-8 \xc3\x28",
        bigNote,
        "tab\tnew\nline\rbell\x07 esc\x1b",
        "100% _under_ *star* \\back\\",
        "K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac",  // Köln 東京
    };
}

TEST_P(StoreTest, HostileTextIsKeptByteForByteInEveryFieldAndFindsItself) {
    auto store = Open();
    std::uint32_t start = ToDeviceTime(1750000000);
    std::vector<std::pair<std::int64_t, std::string>> added;
    for (const std::string& text : HostileTexts()) {
        SurveyFields survey{text, text, text, text, text, -1.5, 1e300};
        const auto result = store->Add(RecordFileBytes(kDeviceTypeSound, 5, start++), survey, text);
        added.emplace_back(result.id, text);
    }
    store = Open(archive::OpenMode::Existing);
    ASSERT_EQ(store->List({}).size(), added.size());
    for (const auto& [id, text] : added) {
        const auto got = store->Get(id);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->info.survey.site, text);
        EXPECT_EQ(got->info.survey.position, text);
        EXPECT_EQ(got->info.survey.operatorName, text);
        EXPECT_EQ(got->info.survey.note, text);
        EXPECT_EQ(got->info.survey.weather, text);
        EXPECT_EQ(got->info.addedBy, text);
        EXPECT_EQ(got->info.survey.calAfter, 1e300);

        // Each filter finds the recording by its whole text and by a piece of it.
        const std::string piece =
            text.substr(text.size() / 3, std::max<std::size_t>(1, text.size() / 3));
        for (const std::string& needle : {text, piece}) {
            ArchiveFilter bySite;
            bySite.site = needle;
            ArchiveFilter byAny;
            byAny.anyText = needle;
            EXPECT_THAT(Ids(store->List(bySite)), ::testing::Contains(id)) << needle.size();
            EXPECT_THAT(Ids(store->List(byAny)), ::testing::Contains(id)) << needle.size();
        }
        ArchiveFilter byOthers;
        byOthers.serial = text;
        byOthers.testName = text;
        EXPECT_TRUE(store->List(byOthers).empty());
    }
    // Edits take the same text and the tables are all still there.
    const std::string drop = HostileTexts()[0];
    archive::SurveyEdit edit;
    edit.note = drop + std::string("\0tail", 5);
    ASSERT_TRUE(store->Edit(added[2].first, edit, drop));
    EXPECT_EQ(store->Get(added[2].first)->info.survey.note, *edit.note);
    EXPECT_EQ(store->List({}).size(), added.size());
    EXPECT_EQ(store->Samples(added[0].first).size(), 5u);
    EXPECT_TRUE(store->Verify().empty());
}

TEST_P(StoreTest, SearchMatchesSubstringsIgnoringCaseWithNoWildcards) {
    auto store = Open();
    const std::vector<std::string> sites{"North Yard", "100% Site",         "A_B",
                                         "Star*Site",  "\xc3\x84RZTE Haus", "AxB"};
    std::vector<std::int64_t> ids;
    std::uint32_t start = ToDeviceTime(1750000000);
    for (const std::string& site : sites) {
        SurveyFields survey;
        survey.site = site;
        ids.push_back(
            store
                ->Add(RecordFileBytes(kDeviceTypeSound, 3, start, "S" + site.substr(0, 3)), survey,
                      "a")
                .id);
        start += 86400;
    }
    const struct {
        std::string needle;
        std::vector<std::int64_t> found;  // newest start first
    } cases[] = {
        {"north", {ids[0]}},
        {"YARD", {ids[0]}},
        {"%", {ids[1]}},
        {"_", {ids[2]}},
        {"*", {ids[3]}},
        {"\xc3\xa4rzte", {ids[4]}},  // ä finds Ä
        {"site", {ids[3], ids[1]}},
        {"a", {ids[5], ids[4], ids[3], ids[2], ids[0]}},
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        ArchiveFilter filter;
        filter.site = c.needle;
        EXPECT_EQ(Ids(store->List(filter)), c.found) << c.needle;
    }
    ArchiveFilter serial;
    serial.serial = "s10";
    EXPECT_THAT(Ids(store->List(serial)), ElementsAre(ids[1]));

    // A date range takes whole days, both ends included.
    ArchiveFilter range;
    const std::uint32_t day = ToDeviceTime(1750000000);
    range.startFrom = day + 86400;
    range.startTo = day + 3 * 86400;
    EXPECT_THAT(Ids(store->List(range)), ElementsAre(ids[3], ids[2], ids[1]));
}

TEST_P(StoreTest, EditsMarksAndRemovalsLeaveAnAuditTrailThatOutlivesTheRecording) {
    auto store = Open();
    const auto id =
        store->Add(RecordFileBytes(kDeviceTypeSound, 10, 1000000), NoSurvey(), "ann").id;
    archive::SurveyEdit edit;
    edit.site = "Depot";
    edit.calAfter = std::optional<double>(94.0);
    ASSERT_TRUE(store->Edit(id, edit, "bob"));
    const auto edited = store->Get(id);
    EXPECT_EQ(edited->info.survey.site, "Depot");
    EXPECT_EQ(edited->info.survey.calAfter, 94.0);
    EXPECT_EQ(edited->info.survey.note, "");

    archive::Mark mark;
    mark.recordingId = id;
    mark.fromTime = 10;
    mark.toTime = 20;
    mark.kind = archive::MarkKind::Exclude;
    mark.note = "truck";
    store->AddMark(mark, "cy");
    const auto marked = store->Get(id);
    ASSERT_EQ(marked->marks.size(), 1u);
    EXPECT_EQ(marked->marks[0].kind, archive::MarkKind::Exclude);
    EXPECT_EQ(marked->marks[0].note, "truck");
    EXPECT_EQ(marked->marks[0].madeBy, "cy");

    ASSERT_TRUE(store->Remove(id, "dee"));
    EXPECT_FALSE(store->Get(id));
    EXPECT_TRUE(store->Samples(id).empty());
    EXPECT_FALSE(store->Remove(id, "dee"));
    EXPECT_FALSE(store->Edit(id, edit, "dee"));
    mark.recordingId = id;
    try {
        store->AddMark(mark, "cy");
        ADD_FAILURE() << "a mark on a removed recording was taken";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Fault(), ArchiveFault::NotFound);
    }
    std::vector<std::string> trail;
    for (const auto& entry : store->Audit(id))
        trail.push_back(entry.action + " " + entry.who);
    EXPECT_THAT(trail, ElementsAre("add ann", "edit bob", "mark cy", "remove dee"));
}

TEST_P(StoreTest, AMarksNoteIsEditedAndAMarkRemovedEachWithWhoAndWhatInTheTrail) {
    auto store = Open();
    const auto id =
        store->Add(RecordFileBytes(kDeviceTypeSound, 10, 1000000), NoSurvey(), "ann").id;
    const auto other =
        store->Add(RecordFileBytes(kDeviceTypeSound, 8, 2000000), NoSurvey(), "ann").id;
    archive::Mark mark;
    mark.recordingId = id;
    mark.fromTime = 10;
    mark.toTime = 20;
    mark.kind = archive::MarkKind::Exclude;
    mark.note = "truck";
    const auto first = store->AddMark(mark, "cy");
    mark.kind = archive::MarkKind::Event;
    mark.note = "door";
    const auto second = store->AddMark(mark, "cy");
    mark.recordingId = other;
    const auto elsewhere = store->AddMark(mark, "cy");

    // A note that looks like SQL is kept as it is, byte for byte.
    const std::string hostile = "x'); DELETE FROM marks; --\xC3\xA9\n";
    ASSERT_TRUE(store->EditMark(first, hostile, "bob"));
    ASSERT_TRUE(store->RemoveMark(second, "dee"));
    EXPECT_FALSE(store->EditMark(second, "gone", "bob"));
    EXPECT_FALSE(store->RemoveMark(second, "dee"));
    EXPECT_FALSE(store->RemoveMark(9999, "dee"));

    const auto marked = store->Get(id);
    ASSERT_EQ(marked->marks.size(), 1u);
    EXPECT_EQ(marked->marks[0].id, first);
    EXPECT_EQ(marked->marks[0].note, hostile);
    EXPECT_EQ(marked->marks[0].kind, archive::MarkKind::Exclude);
    EXPECT_EQ(marked->marks[0].madeBy, "cy");
    ASSERT_EQ(store->Get(other)->marks.size(), 1u);
    EXPECT_EQ(store->Get(other)->marks[0].id, elsewhere);

    std::vector<std::string> trail;
    for (const auto& entry : store->Audit(id)) {
        EXPECT_GT(entry.at, 0);
        trail.push_back(entry.action + " " + entry.who + " " + entry.detail);
    }
    EXPECT_THAT(trail, ElementsAre(HasSubstr("add ann"), "mark cy exclude", "mark cy event",
                                   "edit mark bob mark " + std::to_string(first),
                                   "remove mark dee mark " + std::to_string(second) + " event"));
}

TEST_P(StoreTest, VerifyNamesEveryRecordingWhoseBytesNoLongerMatch) {
    auto store = Open();
    const auto a = store->Add(RecordFileBytes(kDeviceTypeSound, 10, 1000), NoSurvey(), "x").id;
    const auto b = store->Add(RecordFileBytes(kDeviceTypeSound, 10, 2000), NoSurvey(), "x").id;
    const auto c = store->Add(RecordFileBytes(kDeviceTypeSound, 10, 3000), NoSurvey(), "x").id;
    EXPECT_TRUE(store->Verify().empty());
    store.reset();
    // Someone changes bytes of one and loses sample rows of another behind the program's back.
    RawSql("UPDATE recordings SET file_bytes = file_bytes || " +
           std::string(GetParam() == Engine::Postgres ? "'\\x00'::bytea" : "x'00'") +
           " WHERE id = " + std::to_string(a));
    RawSql("DELETE FROM samples WHERE recording_id = " + std::to_string(c) + " AND seq = 3");
    store = Open(archive::OpenMode::Existing);
    const auto problems = store->Verify();
    std::vector<std::int64_t> named;
    for (const auto& p : problems)
        named.push_back(p.id);
    EXPECT_THAT(named, ElementsAre(a, c));
    (void)b;
}

TEST_P(StoreTest, AnArchiveOfANewerSchemaIsRefusedAndLeftAsItIs) {
    Open()->Init();
    RawSql("UPDATE archive_meta SET value = '7' WHERE key = 'schema_version'");
    std::string before;
    if (GetParam() == Engine::Sqlite)
        before = Slurp(Url().path);
    for (const auto mode : {archive::OpenMode::Existing, archive::OpenMode::Create}) {
        try {
            auto store = Open(mode);
            (void)store->Add(RecordFileBytes(kDeviceTypeSound, 5, 1000), NoSurvey(), "x");
            ADD_FAILURE() << "a newer archive was opened";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Fault(), ArchiveFault::NewerSchema);
            EXPECT_THAT(e.what(), HasSubstr("newer version"));
        }
    }
    if (GetParam() == Engine::Sqlite)
        EXPECT_EQ(Slurp(Url().path), before);
    else
        EXPECT_EQ(PgServer::Shared().Value(database_, "SELECT count(*) FROM recordings"), "0");
}

TEST_P(StoreTest, InitSetsUpOnceAndReadingAnArchiveNotSetUpSaysSo) {
    if (GetParam() == Engine::Sqlite) {
        // Reading a missing file neither works nor makes the file.
        try {
            (void)Open(archive::OpenMode::Existing);
            ADD_FAILURE() << "a missing archive was opened";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Fault(), ArchiveFault::Missing);
        }
        EXPECT_FALSE(std::filesystem::exists(Url().path));
    } else {
        auto store = Open(archive::OpenMode::Existing);
        try {
            (void)store->List({});
            ADD_FAILURE() << "an empty database was listed";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Fault(), ArchiveFault::Missing);
        }
    }
    EXPECT_EQ(Open()->Init(), GetParam() == Engine::Sqlite ? archive::kSchemaVersion : 0);
    EXPECT_EQ(Open()->Init(), archive::kSchemaVersion);
    EXPECT_TRUE(Open(archive::OpenMode::Existing)->List({}).empty());
}

// Two programs adding the same files at once, in opposite orders: each file is there once and
// exactly one of the two added it.
TEST_P(StoreTest, TwoWritersAtOnceLoseNothingAndDoubleNothing) {
    Open()->Init();
    std::vector<std::vector<std::uint8_t>> files;
    for (int k = 0; k < 12; ++k)
        files.push_back(RecordFileBytes(kDeviceTypeSound, 2000, 100000 + k * 5000, "W"));
    std::vector<archive::AddResult> results[2];
    std::string failures[2];
    auto writer = [&](int which) {
        try {
            auto store = Open();
            for (int k = 0; k < 12; ++k) {
                const auto& bytes = files[which == 0 ? k : 11 - k];
                results[which].push_back(store->Add(bytes, NoSurvey(), "w"));
            }
        } catch (const std::exception& e) {
            failures[which] = e.what();
        }
    };
    std::thread one(writer, 0);
    std::thread two(writer, 1);
    one.join();
    two.join();
    ASSERT_EQ(failures[0], "");
    ASSERT_EQ(failures[1], "");
    int added = 0;
    for (const auto& list : results) {
        for (const auto& r : list)
            added += r.status == AddStatus::Added ? 1 : 0;
    }
    EXPECT_EQ(added, 12);
    auto store = Open();
    EXPECT_EQ(store->List({}).size(), 12u);
    EXPECT_TRUE(store->Verify().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::ValuesIn(ArchiveEngines()), EngineName);

}  // namespace
}  // namespace tessaro::test
