/*
 * Turns survey marks into the JSON text of a sidecar and back, and moves that text to and from
 * disk. Reading runs from ReadMarksFile through ParseMarksJson, which checks the frame of the
 * document and hands each list item to ReadMark, which takes the members through Text. Writing
 * runs from WriteMarksFile through MarksJson, except that an empty list deletes the file. One bad
 * mark refuses the whole document, and its problem comes back as a sentence fragment that the
 * caller completes. No state is kept between calls.
 */
#include "report/marks_sidecar.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>
#include <tuple>

#include "model/atomic_file.h"
#include "report/json_value.h"

namespace tessaro {

namespace {

// MarksJson and the error text in ParseMarksJson spell this name out again, so all three must
// change together.
constexpr std::string_view kFormat = "tessaro-marks";
constexpr int kVersion = 1;

// A string member of a mark; `required` ones must be there.
std::optional<std::string> Text(const JsonValue& mark, std::string_view name, bool required,
                                std::string& out) {
    // An absent optional member leaves `out` as it was, but one that is there with another type is
    // a problem even when it is optional.
    const JsonValue* v = mark.Member(name);
    if (v == nullptr) {
        if (required)
            return "has no \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    if (v->type != JsonValue::Type::String)
        return "\"" + std::string(name) + "\" is not a text";
    out = v->text;
    return std::nullopt;
}

// Fills `mark` from one list item, or returns a fragment such as `has no "to"` that ParseMarksJson
// puts after the mark's number. On a problem the note, author and created texts may already be
// filled, so the caller must drop the mark.
std::optional<std::string> ReadMark(const JsonValue& m, SurveyMark& mark) {
    if (m.type != JsonValue::Type::Object)
        return std::string("is not an object");
    std::string from;
    std::string to;
    std::string kind;
    for (auto [name, out, required] :
         {std::tuple<std::string_view, std::string*, bool>{"from", &from, true},
          {"to", &to, true},
          {"kind", &kind, true},
          {"note", &mark.note, false},
          {"author", &mark.author, false},
          {"created", &mark.created, false}}) {
        if (auto problem = Text(m, name, required, *out))
            return problem;
    }
    const auto f = ParseMarkTime(from);
    const auto t = ParseMarkTime(to);
    if (!f)
        return "has a \"from\" that is not a time YYYY-MM-DD HH:MM:SS";
    if (!t)
        return "has a \"to\" that is not a time YYYY-MM-DD HH:MM:SS";
    // Equal times are refused as well, so a mark that passes has `from` strictly before `to`.
    if (*f >= *t)
        return std::string("ends before it starts");
    const auto k = ParseMarkKind(kind);
    // At most 40 bytes of an unknown kind are quoted, which keeps the message short whatever the
    // file holds.
    if (!k)
        return "has the kind \"" + kind.substr(0, 40) + "\" (not exclude or event)";
    mark.from = *f;
    mark.to = *t;
    mark.kind = *k;
    return std::nullopt;
}

}  // namespace

std::filesystem::path MarksSidecarPath(const std::filesystem::path& recordFile) {
    std::filesystem::path sidecar = recordFile;
    sidecar += ".marks.json";
    return sidecar;
}

MarksParse ParseMarksJson(std::string_view json) {
    MarksParse parse;
    // Checked before parsing, so the parser's input is bounded; a text of exactly 4 MiB still
    // passes.
    if (json.size() > kMostSidecarBytes) {
        parse.error = "larger than " + std::to_string(kMostSidecarBytes / (1024 * 1024)) + " MiB";
        return parse;
    }
    std::string error;
    const auto doc = ParseJson(json, error);
    if (!doc) {
        parse.error = "not JSON: " + error;
        return parse;
    }
    if (doc->type != JsonValue::Type::Object) {
        parse.error = std::string("not a marks file (no object)");
        return parse;
    }
    const JsonValue* format = doc->Member("format");
    if (format == nullptr || format->type != JsonValue::Type::String || format->text != kFormat) {
        parse.error = std::string("not a marks file (no \"format\": \"tessaro-marks\")");
        return parse;
    }
    const JsonValue* version = doc->Member("version");
    // A number from 1 to 1'000'000 will do, so a sidecar with a version above kVersion is read by
    // the same rules.
    if (version == nullptr || version->type != JsonValue::Type::Number || version->number < 1 ||
        version->number > 1'000'000) {
        parse.error = std::string("has no \"version\"");
        return parse;
    }
    const JsonValue* marks = doc->Member("marks");
    if (marks == nullptr || marks->type != JsonValue::Type::Array) {
        parse.error = std::string("has no \"marks\" list");
        return parse;
    }
    if (marks->items.size() > kMostMarks) {
        parse.error = "holds more than " + std::to_string(kMostMarks) + " marks";
        return parse;
    }
    for (std::size_t i = 0; i < marks->items.size(); ++i) {
        SurveyMark mark;
        if (auto problem = ReadMark(marks->items[i], mark)) {
            // Marks are counted from 1 in messages: the first item without its end gives `mark 1
            // has no "to"`.
            parse.error = "mark " + std::to_string(i + 1) + " " + *problem;
            // The marks read so far go too, so that an error does not come with part of a list.
            parse.marks.clear();
            return parse;
        }
        parse.marks.push_back(std::move(mark));
    }
    return parse;
}

// All six members are written for each mark, empty texts included. Texts go through
// AppendJsonString because a quote or a line break in a note would otherwise break the document.
std::string MarksJson(std::span<const SurveyMark> marks) {
    std::string out =
        "{\n  \"format\": \"tessaro-marks\",\n  \"version\": " + std::to_string(kVersion) +
        ",\n  \"marks\": [";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const SurveyMark& m = marks[i];
        // The comma goes in front of each later mark, since JSON allows none after the last.
        out += i == 0 ? "\n    {" : ",\n    {";
        out += "\"from\": ";
        AppendJsonString(out, MarkTimeText(m.from));
        out += ", \"to\": ";
        AppendJsonString(out, MarkTimeText(m.to));
        out += ", \"kind\": ";
        AppendJsonString(out, MarkKindName(m.kind));
        out += ", \"note\": ";
        AppendJsonString(out, m.note);
        out += ", \"author\": ";
        AppendJsonString(out, m.author);
        out += ", \"created\": ";
        AppendJsonString(out, m.created);
        out += "}";
    }
    out += marks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

MarksRead ReadMarksFile(const std::filesystem::path& path) {
    MarksRead read;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found)
        return read;
    read.found = true;
    // A FIFO or a device in its place is refused without waiting on it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFileForReading(path),
                                                               &std::fclose);
    if (!file) {
        read.error = "cannot be read";
        return read;
    }
    std::string text;
    char buffer[65536];
    // The limit is held against the bytes really read, so the text outgrows it by one buffer at
    // most. A short read means either the end or a failure, which ferror tells apart; a file of
    // exactly 65536 bytes needs a second read of 0 bytes to end the loop.
    while (true) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (text.size() > kMostSidecarBytes) {
            read.error =
                "larger than " + std::to_string(kMostSidecarBytes / (1024 * 1024)) + " MiB";
            return read;
        }
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) {
                read.error = "cannot be read";
                return read;
            }
            break;
        }
    }
    MarksParse parse = ParseMarksJson(text);
    read.error = std::move(parse.error);
    if (!read.error)
        read.marks = std::move(parse.marks);
    return read;
}

bool WriteMarksFile(const std::filesystem::path& path, std::span<const SurveyMark> marks,
                    std::string* error) {
    if (marks.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        // Removing a file that is not there sets no error code, so clearing the marks twice
        // succeeds.
        if (ec) {
            if (error != nullptr)
                *error = ec.message();
            return false;
        }
        return true;
    }
    const std::string json = MarksJson(marks);
    return WriteFileAtomically(path,
                               std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                               error);
}

}  // namespace tessaro
