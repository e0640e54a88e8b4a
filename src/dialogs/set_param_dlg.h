#pragma once

#include <cstdint>

#include <QDialog>

#include "model/meter_param.h"

namespace tessaro {

class Prompter;

// The Set Parameters dialog on a copy of parameter set 1: the caller copies the block in, runs
// the dialog and takes `block` back when it ends with OK. (Being built; the main frame uses this
// interface.)
class CSetParamDlg : public QDialog {
    Q_OBJECT

public:
    CSetParamDlg(std::int32_t deviceType, std::uint16_t clockAux, Prompter& prompter,
                 QWidget* parent = nullptr);
    ~CSetParamDlg() override;

    MeterParam block;

private:
    std::int32_t deviceType_;
    std::uint16_t clockAux_;
    Prompter& prompter_;
};

}  // namespace tessaro
