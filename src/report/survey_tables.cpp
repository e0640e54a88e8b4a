/*
 * Turns the computed figures of a measurement campaign into tables of titles and typed cells, for
 * periods, days and marks. Each table builder sets its titles first, then adds one row per input
 * item in the input's order, through small helpers that store a cell's printed text together with
 * its number or time. Titles and cells are tied only by position, so a column added, dropped or
 * moved in one must change in the other too. SideBySide joins two finished tables, and RowTexts
 * reduces a row to its strings.
 */
#include "report/survey_tables.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "model/number_format.h"
#include "model/text_encoding.h"
#include "report/local_clock.h"
#include "report/period_figures.h"
#include "report/record_summary.h"
#include "report/survey_campaign.h"
#include "report/survey_days.h"
#include "report/survey_marks.h"

namespace tessaro {

namespace {

constexpr int kFigureDecimals = 1;

SurveyCell Blank() {
    return {};
}

SurveyCell Text(std::string text) {
    SurveyCell c;
    c.kind = SurveyCell::Kind::Text;
    c.text = std::move(text);
    return c;
}

// The decimals stay 0, so a sheet shows a whole number; the text is made from the integer, not
// from the double.
SurveyCell Count(std::size_t n) {
    SurveyCell c;
    c.kind = SurveyCell::Kind::Count;
    c.number = static_cast<double>(n);
    c.text = std::to_string(n);
    return c;
}

// A figure with one decimal; the cell's number is the one printed, so a sheet holds what the
// command line shows.
SurveyCell Figure(const std::optional<double>& value) {
    if (!value)
        return Blank();
    SurveyCell c;
    c.kind = SurveyCell::Kind::Number;
    c.decimals = kFigureDecimals;
    c.text = FormatFixed(*value, kFigureDecimals);
    // Parsing the text back drops the digits that were not printed: a value printed as 54.3 is
    // stored as 54.3, whatever followed. Text that does not parse leaves the number at 0.
    std::from_chars(c.text.data(), c.text.data() + c.text.size(), c.number);
    return c;
}

SurveyCell DateTime(const CivilTime& t) {
    SurveyCell c;
    c.kind = SurveyCell::Kind::DateTime;
    c.time = t;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    c.text = text;
    return c;
}

SurveyCell Date(const CivilTime& t) {
    SurveyCell c;
    c.kind = SurveyCell::Kind::Date;
    // The time of day is zeroed so that a sheet gets a whole day, with no fraction hidden behind
    // the date format.
    c.time = {t.year, t.month, t.day, 0, 0, 0};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    c.text = text;
    return c;
}

SurveyCell Duration(std::int64_t seconds) {
    SurveyCell c;
    c.kind = SurveyCell::Kind::Duration;
    // Kept in seconds; the workbook divides by 86400 to get days, so 5400 s is written there as
    // 0.0625.
    c.number = static_cast<double>(seconds);
    c.text = Utf16ToUtf8(DurationText(seconds));
    return c;
}

std::string Unit(const Campaign& campaign) {
    return Utf16ToUtf8(ValueUnit(campaign.deviceType, campaign.footCandles));
}

// Samples and coverage: what every period shows, with or without samples.
void PutCounts(std::vector<SurveyCell>& row, const PeriodFigures& p) {
    row.push_back(Count(p.count));
    row.push_back(Figure(p.coverage));
}

// Pushes the figures in the order of LightTitles; the two must change together.
void PutLightFigures(std::vector<SurveyCell>& row, const PeriodFigures& p) {
    row.push_back(Figure(p.mean));
    row.push_back(Figure(p.minimum));
    row.push_back(Figure(p.maximum));
    row.push_back(Figure(p.exposure));
}

// The two escaped bytes are a middle dot in UTF-8. A hex escape runs on while hex digits follow;
// the h is none, so it stays a letter.
std::vector<std::string> LightTitles(const std::string& unit) {
    return {"Mean(" + unit + ")", "Minimum(" + unit + ")", "Maximum(" + unit + ")",
            "Exposure(" + unit + "\xc2\xb7h)"};
}

}  // namespace

SurveyTable PeriodsTable(const Campaign& campaign, std::span<const PeriodFigures> periods) {
    SurveyTable table;
    const std::string unit = Unit(campaign);
    table.titles = {"Start", "End", "Samples", "Coverage(%)"};
    if (campaign.Sound()) {
        // The weighting changes only the first title; the value under it is the period's level
        // either way.
        for (const char* name :
             {campaign.cWeighting ? "LCeq" : "LAeq", "Lmax", "Lmin", "L10", "L90"}) {
            table.titles.push_back(std::string(name) + "(" + unit + ")");
        }
    } else {
        for (std::string& title : LightTitles(unit))
            table.titles.push_back(std::move(title));
    }
    for (const PeriodFigures& p : periods) {
        std::vector<SurveyCell> row{DateTime(p.startLocal), DateTime(p.endLocal)};
        PutCounts(row, p);
        if (campaign.Sound()) {
            // Same order as the titles: maximum before minimum, the reverse of the light figures.
            for (const auto& figure : {p.level, p.maximum, p.minimum, p.l10, p.l90})
                row.push_back(Figure(figure));
        } else {
            PutLightFigures(row, p);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

SurveyTable SoundDaysTable(const DayRating& rating, std::span<const SurveyDay> days,
                           bool alarmCounts) {
    SurveyTable table;
    table.titles = {"Date", "Samples", "Coverage(%)", "Ld(dB)"};
    // The same flag governs titles and rows, so they stay equally wide: 7 columns without an
    // evening, 8 with one, and 9 or 11 once the alarm counts are added.
    if (rating.evening)
        table.titles.push_back("Le(dB)");
    table.titles.push_back("Ln(dB)");
    table.titles.push_back(std::string(CompositeName(rating.preset)) + "(dB)");
    table.titles.push_back("Lmax Night(dB)");
    if (alarmCounts) {
        table.titles.push_back("Above High Day");
        if (rating.evening)
            table.titles.push_back("Above High Evening");
        table.titles.push_back("Above High Night");
    }
    for (const SurveyDay& d : days) {
        std::vector<SurveyCell> row{Date(d.date)};
        PutCounts(row, d.whole);
        row.push_back(Figure(d.day.level));
        // A day without an evening part still fills this column, with a blank, or its night
        // figures would shift left.
        if (rating.evening)
            row.push_back(Figure(d.evening ? d.evening->level : std::nullopt));
        row.push_back(Figure(d.night.level));
        row.push_back(Figure(d.composite));
        row.push_back(Figure(d.night.maximum));
        if (alarmCounts) {
            row.push_back(Count(d.day.aboveHigh));
            // Here a missing evening part counts as 0 rather than blank.
            if (rating.evening)
                row.push_back(Count(d.evening ? d.evening->aboveHigh : 0));
            row.push_back(Count(d.night.aboveHigh));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

SurveyTable LightDaysTable(const Campaign& campaign, std::span<const PeriodFigures> days) {
    SurveyTable table;
    table.titles = {"Date", "Samples", "Coverage(%)"};
    for (std::string& title : LightTitles(Unit(campaign)))
        table.titles.push_back(std::move(title));
    for (const char* band : {"Below 100 lx", "100-300 lx", "300-3000 lx", "Above 3000 lx"})
        table.titles.push_back(band);
    for (const PeriodFigures& p : days) {
        std::vector<SurveyCell> row{Date(p.startLocal)};
        PutCounts(row, p);
        PutLightFigures(row, p);
        // One cell per entry of bandSeconds, in the order of the band titles. A day without
        // samples gets blanks, since 0:00:00 would read as a measured result.
        for (const std::int64_t seconds : p.bandSeconds)
            row.push_back(p.count > 0 ? Duration(seconds) : Blank());
        table.rows.push_back(std::move(row));
    }
    return table;
}

SurveyTable MarksTable(std::span<const SurveyMark> marks) {
    SurveyTable table;
    table.titles = {"From", "To", "Kind", "Note", "Author", "Created"};
    for (const SurveyMark& m : marks) {
        table.rows.push_back({DateTime(WallCivil(WallSeconds(m.from))),
                              DateTime(WallCivil(WallSeconds(m.to))),
                              Text(std::string(MarkKindName(m.kind))), Text(m.note), Text(m.author),
                              Text(m.created)});
    }
    return table;
}

// Rows are paired by index and their key cells are not compared, so both tables must list the same
// items in the same order. Surplus rows of `kept` are dropped. Two sound period tables of 9
// columns with 2 key columns give 9 + 7 = 16.
SurveyTable SideBySide(const SurveyTable& all, const SurveyTable& kept, std::size_t keyColumns) {
    SurveyTable joined = all;
    for (std::size_t c = keyColumns; c < kept.titles.size(); ++c)
        joined.titles.push_back(kept.titles[c] + " Excluding marks");
    for (std::size_t r = 0; r < joined.rows.size(); ++r) {
        // The sizes are unsigned: without the test, 1 title less 2 key columns would wrap to a
        // huge count instead of giving 0.
        const std::size_t figures =
            kept.titles.size() > keyColumns ? kept.titles.size() - keyColumns : 0;
        for (std::size_t c = 0; c < figures; ++c) {
            // A missing or short row of `kept` is filled up with blanks, so each row gains as many
            // cells as there are added titles.
            const bool there = r < kept.rows.size() && keyColumns + c < kept.rows[r].size();
            joined.rows[r].push_back(there ? kept.rows[r][keyColumns + c] : Blank());
        }
    }
    return joined;
}

// Blank cells give empty strings, so the fields keep their places under the titles.
std::vector<std::string> RowTexts(const std::vector<SurveyCell>& row) {
    std::vector<std::string> texts;
    texts.reserve(row.size());
    for (const SurveyCell& cell : row)
        texts.push_back(cell.text);
    return texts;
}

}  // namespace tessaro
