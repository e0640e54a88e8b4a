#include "dialogs/set_param_dlg.h"

namespace tessaro {

CSetParamDlg::CSetParamDlg(std::int32_t deviceType, std::uint16_t clockAux, Prompter& prompter,
                           QWidget* parent)
    : QDialog(parent), deviceType_(deviceType), clockAux_(clockAux), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Set Parameters"));
}

CSetParamDlg::~CSetParamDlg() = default;

}  // namespace tessaro
