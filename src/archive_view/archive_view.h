#pragma once

#include <cstdint>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include "archive/archive_types.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace tessaro {

class ArchiveAccess;
class ArchiveTableModel;
class Prompter;

// The Archive view: the recordings of the archive as a sortable table, found by a search text
// (site, test name, serial number, note, operator) and a range of start dates. Open (a
// double-click, Enter) asks the host to show the chosen recordings; Edit changes their survey
// fields; Save Record File writes one back as the original file; Delete removes them after a
// question. The downloads waiting for an archive that did not answer are shown below the table.
class ArchiveView final : public QWidget {
    Q_OBJECT

public:
    ArchiveView(ArchiveAccess& access, Prompter& prompter, QWidget* parent = nullptr);
    ~ArchiveView() override;

    // Reads the list again with the current search and dates; the selection stays on the same
    // recordings where they are still listed.
    void Refresh();
    // The folder Save Record File starts in.
    void SetRecordFolder(const QString& folder) { recordFolder_ = folder; }

    // The recordings selected, in the table's order.
    [[nodiscard]] std::vector<std::int64_t> SelectedIds() const;
    void SelectIds(const std::vector<std::int64_t>& ids);
    // The filter the search field and the dates make.
    [[nodiscard]] archive::ArchiveFilter Filter() const;

    // Each action as the user takes it: on the selection.
    void OpenSelected();
    void EditSelected();
    void SaveSelected();
    void DeleteSelected();
    void AddWaiting();

    [[nodiscard]] ArchiveTableModel& Model() const { return *model_; }
    [[nodiscard]] QTableView* Table() const { return table_; }
    [[nodiscard]] QLineEdit* SearchField() const { return search_; }
    [[nodiscard]] QCheckBox* FromBox() const { return fromBox_; }
    [[nodiscard]] QCheckBox* ToBox() const { return toBox_; }
    [[nodiscard]] QDateEdit* FromDate() const { return from_; }
    [[nodiscard]] QDateEdit* ToDate() const { return to_; }
    [[nodiscard]] QPushButton* OpenButton() const { return open_; }
    [[nodiscard]] QPushButton* EditButton() const { return edit_; }
    [[nodiscard]] QPushButton* SaveButton() const { return save_; }
    [[nodiscard]] QPushButton* DeleteButton() const { return delete_; }
    [[nodiscard]] QPushButton* RefreshButton() const { return refresh_; }
    [[nodiscard]] QPushButton* AddWaitingButton() const { return addWaiting_; }
    [[nodiscard]] QLabel* StatusLabel() const { return status_; }
    [[nodiscard]] QLabel* WaitingLabel() const { return waiting_; }

signals:
    // The user asked to open these recordings (one: into the Record view; several: a campaign).
    void OpenRequested(const QList<qint64>& ids);
    // Recordings were edited, removed or added from here.
    void ArchiveChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void UpdateButtons();
    void ShowWaiting();
    // The recordings selected, as listed.
    [[nodiscard]] std::vector<archive::RecordingInfo> SelectedRecordings() const;

    ArchiveAccess& access_;
    Prompter& prompter_;
    ArchiveTableModel* model_ = nullptr;
    QString recordFolder_;
    bool columnsSized_ = false;
    QTimer* searchTimer_ = nullptr;
    QLineEdit* search_ = nullptr;
    QCheckBox* fromBox_ = nullptr;
    QCheckBox* toBox_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* addWaiting_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* waiting_ = nullptr;
};

// A file name for a recording written back from the archive: its test name without the
// characters a file name cannot hold, or "Recording ID" when nothing is left.
[[nodiscard]] QString ArchiveFileName(const archive::RecordingInfo& info);

}  // namespace tessaro
