#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace tessaro {

// The program's name as PDFs give it for their creator.
inline constexpr const char* kPdfCreator = "Tessaro Communication Tool";

// A PDF's pages: their size, which way up, and the margin on every side.
struct PdfPages {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 15;
};

// Writes a PDF at the pictures' resolution on `pages`, `title` in its metadata and the program
// as creator; `paint` draws the pages. The file is written whole through a temporary file or
// not at all; false with the reason in `error`. The one PDF writer of the pictures and reports.
[[nodiscard]] bool WritePdf(const std::filesystem::path& path, const QString& title,
                            const PdfPages& pages,
                            const std::function<void(QPainter&, QPagedPaintDevice&)>& paint,
                            std::string* error);

}  // namespace tessaro
