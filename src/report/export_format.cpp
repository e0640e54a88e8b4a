#include "report/export_format.h"

#include <string>
#include <string_view>
#include <system_error>

#include "report/text_export.h"

namespace tessaro {

ExportFormat ExportFormatOf(const std::filesystem::path& path) {
    // The Record view decides on the whole path as chosen (blanks around it already removed),
    // not on its last component: no full stop, or only one in first place, and there is
    // nothing to export; a path whose last three characters read "xls" becomes a workbook and
    // any other a text file. On top of that ".xlsx" is a workbook too (a text file of that name
    // does not open in Excel) and ".csv" is the comma-separated export of the command-line
    // tool. The other text exports are told apart, Text for ".txt" and Unknown for the rest.
    const std::u8string whole = path.u8string();
    std::string lower;
    lower.reserve(whole.size());
    for (const char8_t unit : whole) {
        const char c = static_cast<char>(unit);
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    const std::size_t stop = lower.rfind('.');
    if (stop == std::string::npos || stop == 0)
        return ExportFormat::None;
    const std::string_view name(lower);
    if (name.ends_with("xls") || name.ends_with(".xlsx"))
        return ExportFormat::Workbook;
    if (name.ends_with(".csv"))
        return ExportFormat::Csv;
    if (name.ends_with(".txt"))
        return ExportFormat::Text;
    return ExportFormat::Unknown;
}

namespace {

char Lower(char8_t unit) {
    const char c = static_cast<char>(unit);
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithIgnoringCase(const std::u8string& name, std::string_view ending) {
    if (name.size() < ending.size())
        return false;
    const std::size_t at = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (Lower(name[at + i]) != ending[i])
            return false;
    }
    return true;
}

}  // namespace

std::string_view ExportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Text:
            return ".txt";
        case ExportFormat::Csv:
            return ".csv";
        case ExportFormat::Workbook:
            return ".xlsx";
        case ExportFormat::None:
        case ExportFormat::Unknown:
            break;
    }
    return {};
}

ExportTarget ExportTargetOf(const std::filesystem::path& chosen, ExportFormat chosenType) {
    const std::u8string name = chosen.filename().u8string();
    // A name that is nothing but an extension (".txt") names no file of its own.
    auto known = [&name](std::string_view ending) {
        return name.size() > ending.size() && EndsWithIgnoringCase(name, ending);
    };
    if (name.empty())
        return {chosen, ExportFormat::None};
    for (const ExportFormat format :
         {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Workbook}) {
        if (known(ExportExtension(format)))
            return {chosen, format};
    }
    if (known(".xls")) {
        std::filesystem::path path = chosen;
        path.replace_extension(".xlsx");
        return {path, ExportFormat::Workbook};
    }
    const std::string_view extension = ExportExtension(chosenType);
    if (extension.empty())
        return {chosen, ExportFormat::None};
    // "report." gets "report.txt", not "report..txt".
    const std::string_view added = name.back() == u8'.' ? extension.substr(1) : extension;
    std::filesystem::path path = chosen;
    path += std::u8string(added.begin(), added.end());
    return {path, chosenType};
}

bool NeedsReplaceQuestion(const std::filesystem::path& confirmed,
                          const std::filesystem::path& target) {
    if (target.native() == confirmed.native())
        return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(target, error));
}

bool ExportLists(const std::filesystem::path& path, ExportFormat format, const ListTable& params,
                 const ListTable& records, std::string* error, const ExportProgress& progress,
                 const ExportExtras& extras) {
    switch (format) {
        case ExportFormat::Workbook:
            return ExportWorkbook(path, params, records, error, progress, extras);
        case ExportFormat::Csv:
            return ExportCsv(path, params, records, error, extras);
        case ExportFormat::Text:
        case ExportFormat::Unknown:
            return ExportText(path, params, records, error);
        case ExportFormat::None:
            break;
    }
    if (error != nullptr)
        *error = "the file name has no extension";
    return false;
}

}  // namespace tessaro
