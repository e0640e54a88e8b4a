#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QPageSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace tessaro {

// The program's name as PDFs give it for their creator.
inline constexpr const char* kPdfCreator = "Tessaro Communication Tool";

// Writes a portrait PDF at the pictures' resolution with 15 mm margins, `title` in its metadata
// and the program as creator; `paint` draws the pages. The file is written whole through a
// temporary file or not at all; false with the reason in `error`.
[[nodiscard]] bool WritePortraitPdf(const std::filesystem::path& path, const QString& title,
                                    QPageSize::PageSizeId page,
                                    const std::function<void(QPainter&, QPagedPaintDevice&)>& paint,
                                    std::string* error);

}  // namespace tessaro
