#pragma once

#include <map>

#include <QDialog>

#include "render/report_choice.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace tessaro {

// Report: the template of the report to print or save (environmental noise, workplace noise,
// lighting survey or the plain report), the preset of the environmental survey days and, for a
// PDF, the paper. Templates that do not fit the recording's meter are shown but cannot be
// chosen; the preset follows the template chosen, however it is chosen (click, keys, a screen
// reader's toggle).
class CReportTemplateDlg : public QDialog {
    Q_OBJECT

public:
    // `sound`: the recording's meter; `choosePaper`: a PDF, whose paper the user picks (a
    // printer has its own).
    CReportTemplateDlg(const ReportChoice& initial, bool sound, bool choosePaper,
                       QWidget* parent = nullptr);
    ~CReportTemplateDlg() override;

    [[nodiscard]] ReportChoice Choice() const;
    [[nodiscard]] QRadioButton* TemplateButton(ReportTemplate kind) const;
    [[nodiscard]] QComboBox* PresetBox() const { return preset_; }
    [[nodiscard]] QComboBox* PaperBox() const { return paper_; }

private:
    void TemplateToggled();

    std::map<ReportTemplate, QRadioButton*> templates_;
    QComboBox* preset_ = nullptr;
    QComboBox* paper_ = nullptr;
    QLabel* presetCaption_ = nullptr;
};

}  // namespace tessaro
