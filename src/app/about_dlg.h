#pragma once

#include <QDialog>

namespace tessaro {

// The About box (dialog 100): the program's icon, "Tessaro，V2.1" and "&OK".
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static const QString kVersionLine;

    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace tessaro
