/*
 * Builds the PDF completely in memory, with the pages drawn by the caller's `paint`, and passes
 * the finished bytes to the atomic file writer, so the target path is not touched before drawing
 * has ended.
 */
#include "render/pdf_file.h"

#include <span>

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "model/atomic_file.h"
#include "render/record_pictures.h"

namespace tessaro {

bool WritePdf(const std::filesystem::path& path, const QString& title, const PdfPages& pages,
              const std::function<void(QPainter&, QPagedPaintDevice&)>& paint, std::string* error) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the buffer's bytes are read below, as a PDF is
        // complete only once its writer has finished. The painter ends first because it draws on
        // the writer.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPictureDpi);
        const double m = pages.marginMm;
        writer.setPageLayout(QPageLayout(QPageSize(pages.size), pages.orientation,
                                         QMarginsF(m, m, m, m), QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QString::fromLatin1(kPdfCreator) + QStringLiteral(" ") +
                          QStringLiteral(TESSARO_VERSION));
        QPainter painter(&writer);
        paint(painter, writer);
        painter.end();
    }
    std::string why;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              static_cast<std::size_t>(data.size()));
    if (WriteFileAtomically(path, bytes, &why))
        return true;
    if (error != nullptr)
        *error = why;
    return false;
}

}  // namespace tessaro
