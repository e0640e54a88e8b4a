/*
 * Turns a look's id into application-wide style and colours. LookOf finds the table row and
 * unpacks it into an AppLook, PaletteOf derives a palette from that, and ApplyLook sets both on
 * the application, so a QApplication must exist by then.
 */
#include "app/app_look.h"

#include <array>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace tessaro {

namespace {

struct LookRow {
    int id;
    const char* style;
    QRgb window;
    QRgb button;
    QRgb highlight;
    QRgb highlightedText;
};

// Colours taken from the looks' frames and selection: classic grey, Office XP's pale menus,
// XP's beige, Office 2003's blue, Visual Studio 2005's warm grey and the four Office 2007 tones
// with their amber selection.
constexpr std::array<LookRow, 9> kLooks{{
    {210, "Windows", 0xD4D0C8, 0xD4D0C8, 0x0A246A, 0xFFFFFF},
    {211, "Fusion", 0xEEEDEA, 0xF7F6F3, 0xB6BDD2, 0x000000},
    {212, "windowsvista|Fusion", 0xECE9D8, 0xF1EFE2, 0x316AC5, 0xFFFFFF},
    {213, "Fusion", 0xD5E4F7, 0xE3EEFB, 0xFFE6A0, 0x000000},
    {214, "Fusion", 0xEEEDE5, 0xF7F7F3, 0xC1D2EE, 0x000000},
    {215, "Fusion", 0xD6E4F3, 0xE4EEF9, 0xFFE28D, 0x000000},
    {216, "Fusion", 0xD3D5D9, 0xE2E4E7, 0xFFD766, 0x000000},
    {217, "Fusion", 0xE3E7EC, 0xEEF1F5, 0xFFE28D, 0x000000},
    {218, "Fusion", 0xD4E3E6, 0xE3EEF0, 0xFFE28D, 0x000000},
}};

// The table's colours carry no alpha byte; QColor built from a QRgb ignores alpha, so they come
// out opaque.
AppLook FromRow(const LookRow& row) {
    return AppLook{row.id,
                   QString::fromLatin1(row.style),
                   QColor(row.window),
                   QColor(row.button),
                   QColor(row.highlight),
                   QColor(row.highlightedText)};
}

}  // namespace

AppLook LookOf(int id, int office2007) {
    for (const LookRow& row : kLooks)
        if (row.id == id)
            return FromRow(row);
    if (office2007 < 215 || office2007 > kLastLook)
        office2007 = kLookAtStart;
    // Recurses once at most, as 215 to 218 all have rows. For id 300 with office2007 217 the
    // result has row 217's colours but keeps id 300; with office2007 210 it takes row 215.
    AppLook look = LookOf(office2007);
    look.id = id;
    return look;
}

QPalette PaletteOf(const AppLook& look) {
    QPalette palette(look.button, look.window);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, look.button);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFFFFE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Highlight, look.highlight);
    palette.setColor(QPalette::HighlightedText, look.highlightedText);
    // setColor without a group writes every group, so these greys must follow the black set above
    // or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x808080));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x808080));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x808080));
    return palette;
}

QString ApplyLook(const AppLook& look) {
    QString used;
    const QStringList available = QStyleFactory::keys();
    // Where "windowsvista" is not available, "windowsvista|Fusion" settles on Fusion.
    for (const QString& key : look.style.split(QLatin1Char('|'))) {
        if (available.contains(key, Qt::CaseInsensitive)) {
            used = key;
            break;
        }
    }
    // Skips rebuilding a style already in use. With no candidate available the current style
    // stays, the palette is still applied and the returned key is empty.
    if (!used.isEmpty() && QApplication::style()->name().compare(used, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(used));
    QApplication::setPalette(PaletteOf(look));
    return used;
}

}  // namespace tessaro
