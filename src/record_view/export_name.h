#pragma once

#include <QString>

namespace tessaro {

// The file title of a path: the part after the last folder separator (slash or backslash) up
// to its last full stop, or the whole rest when it has none.
[[nodiscard]] QString FileTitle(const QString& path);

// The name the export proposes for a recording: the record folder, the record file's title and
// the workbook extension.
[[nodiscard]] QString ProposedExportName(const QString& recordFolder, const QString& recordFile);

// A message of the export and the report with `path` in place of its one "%s".
[[nodiscard]] QString WithPath(const char* format, const QString& path);

}  // namespace tessaro
