#pragma once

#include <filesystem>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tessaro::test {

// Text of the pages of a PDF as poppler's pdftotext reads it (its layout kept), one string per
// page: what a reader selects and searches.
inline QStringList PdfPages(const std::filesystem::path& path) {
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QString::fromStdString(path.string()), QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// What pdfinfo says of a PDF ("Title:  ...", "Creator: ...", "Page size: ...").
inline QString PdfInfo(const std::filesystem::path& path) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path.string())});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace tessaro::test
