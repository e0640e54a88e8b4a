#pragma once

#include <QWidget>

#include "protocol/workflow_ui.h"

namespace tessaro {

class MeterParam;
class ViewHost;

// The Meter view: the live meter panel, the Auto Refresh controls, the command buttons and the
// two parameter lists. (Being built; the main frame uses this interface.)
class CVireoView : public QWidget {
    Q_OBJECT

public:
    explicit CVireoView(ViewHost& host, QWidget* parent = nullptr);
    ~CVireoView() override;

    // "UpdataControl": controls and panel follow the link state.
    void UpdataControl();
    // "RefreshDisp": the panel from the latest status.
    void RefreshDisp();
    // Refills one of the two parameter lists from `block` (null: labels only).
    void FillParamList(WorkflowUi::ParamList list, const MeterParam* block);

private:
    ViewHost& host_;
};

}  // namespace tessaro
