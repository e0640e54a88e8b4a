// tessaro-cli report with a survey template: the report of one or several recordings joined,
// with the survey's fields, its marks and the proof of its data.
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/record_file_args.h"
#include "cli/survey_sources.h"
#include "report/survey_form.h"

#ifdef TESSARO_CLI_PICTURES
#include "cli/drawing_session.h"
#include "model/text_encoding.h"
#include "render/record_pictures.h"
#include "render/report_choice.h"
#include "render/survey_report.h"
#include "report/survey_campaign.h"
#endif

namespace tessaro::cli {

namespace {

// The same rules as the Survey Fields dialog's.
std::optional<double> Decibels(const std::string& text, const std::string& what) {
    const SurveyNumber level = ParseCalibrationLevel(text);
    if (!level.ok)
        throw UsageError{what + " expects " + std::string(kCalibrationExpects) + ", not '" + text +
                         "'"};
    return level.value;
}

}  // namespace

// Works in stages: read the arguments, check the options that need no data, load and join the
// sources, cut them and fill a SurveyReportInput, then lay out and write the PDF. A build without
// TESSARO_CLI_PICTURES keeps only the reading and the tests for a source and an output, and then
// fails.
int CmdSurveyReport(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    std::vector<std::string> sources;
    std::filesystem::path output;
    bool force = false;
    // The defaults are kept as text, so they pass through the same parsers as typed values.
    std::string templateName = "environmental";
    std::string preset = "lden";
    std::string paper = "a4";
    std::optional<double> exposure;
    std::string title;
    std::vector<SurveyMark> excludes;
    bool noMarks = false;
    BrowseOptions browse;
#ifdef TESSARO_CLI_PICTURES
    // The fields the command line gives win over those the archive keeps.
    archive::SurveyEdit fields;
#endif
    while (!args.Done()) {
        if (browse.Take(args) || TakeMarkOption(args, excludes, noMarks))
            continue;
        if (auto o = args.Option("-o")) {
            output = *o;
        } else if (auto o2 = args.Option("--output")) {
            output = *o2;
        } else if (args.Flag("--force")) {
            force = true;
        } else if (auto t = args.Option("--template")) {
            templateName = *t;
        } else if (auto p = args.Option("--preset")) {
            preset = *p;
        } else if (auto pa = args.Option("--paper")) {
            paper = *pa;
        } else if (auto e = args.Option("--exposure")) {
            const SurveyNumber hours = ParseExposureHours(*e);
            // A result that is ok but has nothing in `value` is refused as well; Decibels asks
            // only for ok.
            if (!hours.ok || !hours.value)
                throw UsageError{"--exposure expects " + std::string(kExposureExpects) + ", not '" +
                                 *e + "'"};
            exposure = hours.value;
        } else if (auto ti = args.Option("--title")) {
            title = *ti;
#ifdef TESSARO_CLI_PICTURES
        } else if (auto s = args.Option("--site")) {
            fields.site = *s;
        } else if (auto po = args.Option("--position")) {
            fields.position = *po;
        } else if (auto op = args.Option("--operator")) {
            fields.operatorName = *op;
        } else if (auto w = args.Option("--weather")) {
            fields.weather = *w;
        } else if (auto n = args.Option("--note")) {
            fields.note = *n;
        } else if (auto cb = args.Option("--cal-before")) {
            fields.calBefore = Decibels(*cb, "--cal-before");
        } else if (auto ca = args.Option("--cal-after")) {
            fields.calAfter = Decibels(*ca, "--cal-after");
#endif
        } else if (!args.Peek().empty() && args.Peek()[0] != '-') {
            sources.push_back(args.Next());
        } else {
            throw UsageError{"report: unexpected argument '" + args.Peek() + "'"};
        }
    }
    if (sources.empty())
        throw UsageError{"report needs at least one SOURCE (a record file)"};
    if (output.empty())
        throw UsageError{"report needs -o OUT.pdf"};
#ifdef TESSARO_CLI_PICTURES
    // From here to RefuseToReplace no recording has been read yet, so a wrong name or an output
    // that may not be replaced fails before the loading.
    const auto kind = ParseReportTemplate(templateName);
    if (!kind)
        throw UsageError{"--template expects environmental, workplace, lighting or plain, not '" +
                         templateName + "'"};
    const auto dayPreset = ParseDayPreset(preset);
    if (!dayPreset)
        throw UsageError{"--preset expects lden, ldn, dnl or cnel, not '" + preset + "'"};
    const auto paperSize = ParsePaperName(paper);
    if (!paperSize)
        throw UsageError{"--paper expects a4 or letter, not '" + paper + "'"};
    if (PictureFormatOf(output) != PictureFormat::Pdf)
        throw UsageError{"OUT must end in .pdf"};
    RefuseToReplace(output, force);

    SurveyInput input = LoadSurveySources(context, options, sources, !noMarks);
    const BrowseChoice choice = browse.Choice(std::time(nullptr));
    if (choice.bounds)
        KeepBetween(input.campaign, choice.bounds->from, choice.bounds->to);
    // Needs the loaded campaign, which alone says whether the data is sound or light. The message
    // names the kind the template is for, the opposite of what was loaded: sound recordings give
    // `is for light recordings`.
    if (!TemplateFits(*kind, input.campaign.Sound())) {
        throw UsageError{"--template " + templateName + " is for " +
                         (input.campaign.Sound() ? "light" : "sound") + " recordings"};
    }
    SurveyReportInput report;
    report.kind = *kind;
    // The report holds pointers into `input`, to the campaign and to each record, so `input` must
    // outlive it and its records must not be added to or moved from here on.
    report.campaign = &input.campaign;
    for (const RecordData& r : input.records)
        report.records.push_back(&r);
    report.marks = input.marks;
    report.marks.insert(report.marks.end(), excludes.begin(), excludes.end());
    for (const SourceFacts& f : input.facts) {
        if (f.survey) {
            report.survey = *f.survey;  // the first archived recording's survey fields
            break;
        }
    }
    // Has to follow the loop, whose assignment replaces the whole survey and would wipe the fields
    // given on the command line. With record files alone it fills a survey that starts out at its
    // defaults.
    fields.ApplyTo(report.survey);
    // Looked for separately from the survey fields, so the two can come from different recordings.
    // Record files leave the model empty and are passed over.
    for (const SourceFacts& f : input.facts) {
        if (!f.model.empty()) {
            report.model = f.model;
            break;
        }
    }
    report.rating = PresetRating(*dayPreset);
    report.exposureHours = exposure;
    report.reportTime = std::time(nullptr);
    // An empty --title counts as none given. The test name of the first source on the command
    // line, not of the earliest recording, then stands in.
    if (title.empty() && !input.records.empty())
        title = Utf16ToUtf8(input.records.front().header.Param().TestName());
    report.title = title;
    // One proof for each source in the order given; a record file has a hash but no trail.
    for (const SourceFacts& f : input.facts)
        report.proofs.push_back({f.name, f.sha256, f.trail});
    // Held to the end of the function, so it is alive while the document is laid out and written.
    const DrawingSession session;
    const ReportDocument document = SurveyReportOf(report);
    std::string error;
    if (!WriteDocumentPdf(document, *paperSize, output, &error))
        FailNotSaved(output.string(), error);
    *context.out << "Reported " << input.campaign.samples.size() << " samples of "
                 << input.records.size() << " recording(s) to " << output.string() << '\n';
    return kExitOk;
#else
    (void)context;
    (void)options;
    // The arguments are checked first, so a missing source or output is reported as a usage error
    // even in this build.
    throw CommandFailed{"tessaro-cli: report needs the build with Qt"};
#endif
}

}  // namespace tessaro::cli
