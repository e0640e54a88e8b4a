/*
 * Builds the survey report as a ReportDocument: a list of blocks, with nothing painted here.
 * SurveyReportOf works out the figures of the whole campaign once, and a second time without the
 * excluded samples when marks exclude some, and the sections share these results. Cover,
 * statistics, marks and proof appear for each template; the sections in between depend on the
 * template and on whether the campaign is sound, and the trend on there being samples. The helpers
 * above it turn numbers, times and tables into UTF-16 cells. Blocks are printed in the order they
 * are added.
 */
#include "render/survey_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/device_time.h"
#include "model/record_data.h"
#include "model/text_encoding.h"
#include "render/survey_trend.h"
#include "render/trend_picture.h"
#include "render/trend_scale.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"
#include "report/survey_periods.h"
#include "report/survey_summary.h"
#include "report/survey_tables.h"

namespace tessaro {

namespace {

constexpr const char* kNotGiven = "not given";

std::u16string U16(std::string_view utf8) {
    // Survey fields are kept as the bytes given; what is not UTF-8 shows as U+FFFD here.
    return Utf8ToUtf16(utf8);
}

// Only an empty text is replaced; one of spaces is printed as it stands.
std::u16string OrNotGiven(const std::string& text) {
    return text.empty() ? U16(kNotGiven) : U16(text);
}

// A decimal point whatever LC_NUMERIC the windows run under: both front ends print the same.
std::string Fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals).toStdString();
}

// Hours are not folded into days: 93784 seconds give "26:03:04", and 59 give "0:00:59".
std::string Duration(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string LocalText(std::int64_t instant) {
    return MarkTimeText(instant);
}

// Copies titles and rows in order, turning each row into text with RowTexts; widths and flagged
// rows are left to the block that takes the table.
ListTable ToListTable(const SurveyTable& table) {
    ListTable out;
    for (const std::string& t : table.titles)
        out.columns.push_back(U16(t));
    for (const auto& row : table.rows) {
        std::vector<std::u16string> cells;
        for (const std::string& text : RowTexts(row))
            cells.push_back(U16(text));
        out.AddRow(std::move(cells));
    }
    return out;
}

ReportBlock TableBlock(ListTable table, std::vector<double> widths = {}) {
    ReportBlock b;
    b.kind = ReportBlock::Kind::Table;
    b.table = std::move(table);
    b.widths = std::move(widths);
    return b;
}

// Rows of figures: the label and the figure of each column's samples.
struct FigureRow {
    const char* label;
    // A plain function pointer, so the lambdas in FigureRows cannot capture anything. An empty
    // result is printed as an empty cell, not as 0.
    std::optional<double> (*pick)(const PeriodFigures&);
    int decimals;
};

// The order here is the order of the printed rows. Sound labels carry their unit already; light
// labels are bare, because StatisticsTable adds lux or foot-candles to them.
std::vector<FigureRow> FigureRows(const Campaign& c) {
    if (c.Sound()) {
        return {
            {c.cWeighting ? "LCeq(dB)" : "LAeq(dB)", [](const PeriodFigures& f) { return f.level; },
             1},
            {"Lmax(dB)", [](const PeriodFigures& f) { return f.maximum; }, 1},
            {"Lmin(dB)", [](const PeriodFigures& f) { return f.minimum; }, 1},
            {"L10(dB)", [](const PeriodFigures& f) { return f.l10; }, 1},
            {"L90(dB)", [](const PeriodFigures& f) { return f.l90; }, 1},
        };
    }
    return {
        {"Mean", [](const PeriodFigures& f) { return f.mean; }, 1},
        {"Minimum", [](const PeriodFigures& f) { return f.minimum; }, 1},
        {"Maximum", [](const PeriodFigures& f) { return f.maximum; }, 1},
        {"Exposure", [](const PeriodFigures& f) { return f.exposure; }, 1},
    };
}

// `kept` decides the shape: without it the table has two columns, with it a third for the figures
// that leave the marks out.
ListTable StatisticsTable(const Campaign& c, const PeriodFigures& all,
                          const std::optional<PeriodFigures>& kept) {
    ListTable t;
    t.columns = {u"Statistics", u"All samples"};
    if (kept)
        t.columns.push_back(u"Excluding marks");
    // `k` is dropped when there is no third column, so each row has as many cells as there are
    // titles. Callers just pass an empty text then.
    auto row = [&](const std::string& label, const std::string& a, const std::string& k) {
        std::vector<std::u16string> cells{U16(label), U16(a)};
        if (kept)
            cells.push_back(U16(k));
        t.AddRow(std::move(cells));
    };
    row("Samples", std::to_string(all.count), kept ? std::to_string(kept->count) : "");
    row("Coverage(%)", Fixed(all.coverage, 1), kept ? Fixed(kept->coverage, 1) : "");
    const std::string unit = c.Sound() ? "" : c.footCandles ? " (FC)" : " (Lux)";
    for (const FigureRow& r : FigureRows(c)) {
        const auto a = r.pick(all);
        const auto k = kept ? r.pick(*kept) : std::nullopt;
        // Found by its label, so renaming that row in FigureRows would silently give it the plain
        // unit. In foot-candles the mean reads "Mean (FC)" and this row "Exposure (FC·h)".
        const bool exposure = std::string_view(r.label) == "Exposure";
        const std::string label =
            c.Sound()  ? std::string(r.label)
            : exposure ? std::string(r.label) + (c.footCandles ? " (FC·h)" : " (Lux·h)")
                       : std::string(r.label) + unit;
        row(label, a ? Fixed(*a, r.decimals) : "", k ? Fixed(*k, r.decimals) : "");
    }
    return t;
}

// Returns the serial number, read from the first record only; no records or an empty number give
// "not given".
std::string Instrument(const SurveyReportInput& in) {
    if (in.records.empty())
        return kNotGiven;
    const MeterParam p = in.records.front()->header.Param();
    return p.SerialNumber().empty() ? std::string(kNotGiven) : p.SerialNumber();
}

}  // namespace

std::string_view ReportTemplateName(ReportTemplate t) {
    switch (t) {
        case ReportTemplate::Plain:
            return "plain";
        case ReportTemplate::Environmental:
            return "environmental";
        case ReportTemplate::Workplace:
            return "workplace";
        case ReportTemplate::Lighting:
            return "lighting";
    }
    return "plain";
}

// Compares against the names ReportTemplateName gives, so the two cannot drift apart. A new
// template has to join this list as well, or its name would not be read back. Case matters.
std::optional<ReportTemplate> ParseReportTemplate(std::string_view text) {
    for (const ReportTemplate t : {ReportTemplate::Plain, ReportTemplate::Environmental,
                                   ReportTemplate::Workplace, ReportTemplate::Lighting}) {
        if (ReportTemplateName(t) == text)
            return t;
    }
    return std::nullopt;
}

ReportDocument SurveyReportOf(const SurveyReportInput& in) {
    ReportDocument doc;
    // The campaign is required: the pointer is used without a test.
    const Campaign& c = *in.campaign;
    const QString title = QString::fromUtf8(in.title.empty() ? "Survey report" : in.title);
    doc.title = title;
    doc.Add(ReportBlock::Kind::Title, title);
    // Passed on below only when marks exclude something; otherwise the computations get a null
    // pointer and run over all samples.
    const std::vector<bool> kept = KeptByMarks(c, in.marks);
    const bool excluding = HasExclusions(in.marks);
    const PeriodFigures all = WholeFigures(c);
    // Stays empty without exclusions, which is also what keeps the third column out of the
    // statistics.
    const std::optional<PeriodFigures> keptFigures =
        excluding ? std::optional<PeriodFigures>(WholeFigures(c, &kept)) : std::nullopt;

    // Cover.
    ReportBlock cover;
    cover.kind = ReportBlock::Kind::Fields;
    cover.table.columns = {u"Field", u"Value"};
    cover.widths = {1, 3};
    auto field = [&](const char* label, std::u16string value) {
        cover.table.AddRow({U16(label), std::move(value)});
    };
    field("Site", OrNotGiven(in.survey.site));
    field("Position", OrNotGiven(in.survey.position));
    field("Operator", OrNotGiven(in.survey.operatorName));
    // A report time of 0 stands for none. The first ten characters of the time text are taken as
    // the date.
    field("Date of report", U16(in.reportTime != 0 ? LocalText(in.reportTime).substr(0, 10)
                                                   : std::string(kNotGiven)));
    // Without samples there is no first instant to read, and the Duration row is left out, so the
    // rows after it move up by one.
    if (!c.samples.empty()) {
        field("Measurement period",
              U16(LocalText(c.samples.front().instant) + " to " + LocalText(all.end)));
        field("Duration", U16(Duration(all.end - all.start)));
    } else {
        field("Measurement period", U16(kNotGiven));
    }
    field("Coverage(%)", U16(Fixed(all.coverage, 1)));
    field("Instrument", U16(in.model.empty() ? std::string(kNotGiven) : in.model));
    field("Serial Number", U16(Instrument(in)));
    auto cal = [](const std::optional<double>& v) {
        return v ? U16(Fixed(*v, 1) + " dB") : U16(kNotGiven);
    };
    field("Calibration before", cal(in.survey.calBefore));
    field("Calibration after", cal(in.survey.calAfter));
    const CalibrationCheck check = CheckCalibration(in.survey.calBefore, in.survey.calAfter);
    field("Calibration drift", U16(check.text));
    // Takes the index of the row just added, so this must stay directly behind the drift row. A
    // fixed number would not do: the row is 11 with samples and 10 without, where Duration is
    // missing.
    if (check.verdict == CalibrationCheck::Verdict::Exceeded ||
        check.verdict == CalibrationCheck::Verdict::Warning)
        cover.flagged.push_back(cover.table.RowCount() - 1);
    field("Weather", OrNotGiven(in.survey.weather));
    field("Notes", OrNotGiven(in.survey.note));
    doc.blocks.push_back(std::move(cover));

    // Results.
    doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Statistics"));
    // Without exclusions the third share goes unused and the two columns split the width 2 to 1.
    doc.blocks.push_back(TableBlock(StatisticsTable(c, all, keptFigures), {2, 1, 1}));
    if (excluding) {
        doc.Add(ReportBlock::Kind::Note,
                QStringLiteral("Excluded time counts as missing in the coverage."));
    }
    if (in.kind == ReportTemplate::Workplace && c.Sound()) {
        doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Daily noise exposure"));
        // The level leaves out the excluded samples when there are marks for that.
        const PeriodFigures& f = keptFigures ? *keptFigures : all;
        // Without a given exposure time the whole span of the measurement counts, excluded
        // stretches included: 27000 seconds give 7.5 h.
        const double hours = in.exposureHours.value_or((all.end - all.start) / 3600.0);
        // Two cases lead to the sentence in the other branch: no result from ExposureOf, or a
        // C-weighted recording, whose level must not be printed as dB(A).
        if (const auto e = ExposureOf(f.level, hours); e && !c.cWeighting) {
            ReportBlock b;
            b.kind = ReportBlock::Kind::Fields;
            b.table.columns = {u"Field", u"Value"};
            b.widths = {1, 3};
            b.table.AddRow({u"Exposure time", U16(Fixed(e->exposureHours, 2) + " h")});
            b.table.AddRow({u"LAeq,Te", U16(Fixed(e->laeq, 1) + " dB(A)")});
            b.table.AddRow({u"LEX,8h", U16(Fixed(e->lex8h, 1) + " dB(A): " + e->verdict)});
            // The limit matches the printed decimal: 84.96 is shown as 85.0 and flagged, 84.94 as
            // 84.9 and not. By the formula in the note, 88 dB over 4 h gives 88 - 3.01 = 84.99,
            // which is flagged. Index 2 is the LEX,8h row added last, so a row put before it would
            // shift the number.
            if (e->lex8h >= 84.95)
                b.flagged.push_back(2);
            doc.blocks.push_back(std::move(b));
            doc.Add(ReportBlock::Kind::Note,
                    QStringLiteral("LEX,8h = LAeq,Te + 10 lg(Te / 8 h). Lower exposure action "
                                   "value 80 dB(A), upper 85 dB(A), exposure limit value 87 "
                                   "dB(A)."));
        } else {
            doc.Add(ReportBlock::Kind::Paragraph,
                    QStringLiteral("LEX,8h needs an A-weighted recording with samples."));
        }
    }
    if (in.kind == ReportTemplate::Environmental && c.Sound()) {
        // Days and hours below get the same selection of samples as the statistics, so the tables
        // agree on what is excluded.
        const SurveyDaysResult days = ComputeSurveyDays(c, in.rating, excluding ? &kept : nullptr);
        doc.Add(ReportBlock::Kind::Heading,
                QStringLiteral("Survey days (%1)")
                    .arg(QString::fromUtf8(std::string(CompositeName(in.rating.preset)))));
        doc.blocks.push_back(TableBlock(ToListTable(SoundDaysTable(in.rating, days.days)),
                                        {1.3, 0.9, 1.3, 1, 1, 1, 1, 1.3}));
        QString bounds =
            QStringLiteral("Day %1").arg(QString::fromStdString(ClockRangeText(in.rating.day)));
        // A rating without an evening goes straight from day to night in this note.
        if (in.rating.evening) {
            bounds += QStringLiteral(", evening %1 +%2 dB")
                          .arg(QString::fromStdString(ClockRangeText(*in.rating.evening)))
                          .arg(in.rating.eveningPenalty, 0, 'f', 1);
        }
        bounds += QStringLiteral(", night %1 +%2 dB.")
                      .arg(QString::fromStdString(ClockRangeText(in.rating.night)))
                      .arg(in.rating.nightPenalty, 0, 'f', 1);
        doc.Add(ReportBlock::Kind::Note, bounds);
        const PeriodsResult hours =
            ComputePeriods(c, PeriodLength::Hour, excluding ? &kept : nullptr);
        doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Hourly levels"));
        doc.blocks.push_back(TableBlock(ToListTable(PeriodsTable(c, hours.periods)),
                                        {1.7, 1.7, 0.9, 1.3, 1, 1, 1, 1, 1}));
    }
    // A lighting template on a sound campaign, like a noise template on a light one, simply adds
    // no section of its own.
    if (in.kind == ReportTemplate::Lighting && !c.Sound()) {
        const PeriodsResult days =
            ComputePeriods(c, PeriodLength::Day, excluding ? &kept : nullptr);
        doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Days"));
        doc.blocks.push_back(TableBlock(ToListTable(LightDaysTable(c, days.periods)),
                                        {1.25, 0.9, 1.1, 1, 1, 1, 1.1, 1, 1, 1, 1}));
        doc.Add(ReportBlock::Kind::Note,
                QStringLiteral("Daylight bands in lux: below 100, 100-300, 300-3000, above 3000."));
    }
    // Not tied to a template: any campaign with samples gets the picture, marks included.
    if (!c.samples.empty()) {
        ReportBlock trend;
        trend.kind = ReportBlock::Kind::Trend;
        trend.trend = SurveyTrendOf(c, in.marks);
        doc.blocks.push_back(std::move(trend));
    }

    // Marks.
    doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Marks"));
    if (in.marks.empty()) {
        doc.Add(ReportBlock::Kind::Paragraph,
                QStringLiteral("No exclusions or events were marked."));
    } else {
        ListTable marks;
        // Numbered as the trend labels them.
        marks.columns = {u"No.", u"Kind", u"From", u"To", u"Duration", u"Note", u"By"};
        // Lists all marks, events as well as exclusions, in the order given. The numbers start at
        // 1 and follow that order, so sorting the marks only here would part them from the labels
        // in the trend.
        for (std::size_t k = 0; k < in.marks.size(); ++k) {
            const SurveyMark& m = in.marks[k];
            marks.AddRow({QString::number(k + 1).toStdU16String(), U16(MarkKindName(m.kind)),
                          U16(LocalText(m.from)), U16(LocalText(m.to)),
                          U16(Duration(m.to - m.from)), U16(m.note.empty() ? "" : m.note),
                          U16(m.author.empty() ? std::string(kNotGiven) : m.author)});
        }
        doc.blocks.push_back(TableBlock(std::move(marks), {0.4, 0.8, 1.5, 1.5, 0.9, 2.6, 1}));
    }

    // Proof.
    doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Proof of the data"));
    ListTable proof;
    proof.columns = {u"Download", u"SHA-256 of the record file", u"Archive trail"};
    // With no proofs the table still prints its header row under the heading.
    for (const DownloadProof& p : in.proofs) {
        proof.AddRow({U16(p.name), U16(p.sha256),
                      U16(p.trail ? *p.trail : std::string("not in the archive"))});
    }
    // The hash has no spaces to break at, so its column gets 4.2 of 6.7 shares, about 63 percent
    // of the width; in a narrower one it would be cut at any character.
    doc.blocks.push_back(TableBlock(std::move(proof), {1, 4.2, 1.5}));
    // TESSARO_VERSION has to be a string literal, since QStringLiteral is resolved at compile time
    // and cannot take a variable.
    doc.Add(ReportBlock::Kind::Note,
            QStringLiteral("Made by Tessaro Communication Tool %1. The SHA-256 is that of the "
                           "record file's bytes as downloaded from the meter; "
                           "`tessaro-cli archive verify` recomputes it.")
                .arg(QStringLiteral(TESSARO_VERSION)));
    return doc;
}

}  // namespace tessaro
