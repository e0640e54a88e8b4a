/*
 * Builds a fixed-size box by hand, without a Qt layout: FormUnits turns form units into pixels,
 * and the OK button ends the dialog through accept().
 */
#include "app/about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "app/app_icon.h"
#include "widgets/form_units.h"

namespace tessaro {

// The comma is the full-width one (U+FF0C), as the program has always shown it.
const QString CAboutDlg::kVersionLine = QStringLiteral("Tessaro\uFF0CV2.1");

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setAccessibleName(QStringLiteral("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QFont font = FormUnits::DefaultFormFont();
    setFont(font);
    // Measured from the same font the dialog uses, so the box and its text grow together.
    const FormUnits du(font);
    setFixedSize(du.X(170), du.Y(62));

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    // Only the position scales with the font; the label stays 32 pixels square to match the
    // pixmap.
    icon->setGeometry(du.X(14), du.Y(14), 32, 32);
    icon->setAccessibleName(QStringLiteral("Tessaro"));

    auto* line = new QLabel(kVersionLine, this);
    line->setGeometry(du.Rect(42, 14, 114, 8));
    line->setAccessibleName(kVersionLine);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setGeometry(du.Rect(113, 41, 50, 14));
    // Lets Enter press the button.
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace tessaro
