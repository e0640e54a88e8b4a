#pragma once

#include <QWidget>

namespace tessaro {

struct RecordData;
class ViewHost;

// The Record view: browse a recording as a record list, a parameter list and a trend chart;
// export and copy the trend. (Being built; the main frame uses this interface.)
class CDataView : public QWidget {
    Q_OBJECT

public:
    explicit CDataView(ViewHost& host, QWidget* parent = nullptr);
    ~CDataView() override;

    // Shows a new recording; null is ignored. The main frame sets RecordLoaded first.
    void LoadRecord(const RecordData* record);

    // Export (32795) and Copy Trend To Clipboard (32796), and whether they are enabled.
    void OnExport();
    void OnCopyTrend();
    [[nodiscard]] bool CanExport() const;

private:
    ViewHost& host_;
};

}  // namespace tessaro
