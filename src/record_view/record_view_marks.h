#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "report/sidecar_marks.h"

namespace tessaro {

class CTrendWave;
class Prompter;
struct NMTRENDWAVE;

// The marks of the Record view: read from the shown record files' sidecars, drawn on its trend
// (excluded time shaded, events flagged, both read out), and made and changed on the trend: a
// range chosen there (Shift and a drag, or [ and ]) offers "Exclude Range" and "Mark Event...";
// the context menu over a mark offers "Edit Note..." and "Remove Mark". Every change is written
// to the sidecars at once; a failure says why and changes nothing.
class RecordViewMarks : public QObject {
    Q_OBJECT

public:
    RecordViewMarks(CTrendWave& chart, Prompter& prompter, QWidget* dialogParent);
    ~RecordViewMarks() override;

    // The record files shown (none: a recording without a file, whose marks cannot be kept).
    // A sidecar that cannot be read is reported; the others' marks still count.
    void Load(std::vector<SidecarMarks::Source> sources);
    void Clear();
    [[nodiscard]] const std::vector<SurveyMark>& Marks() const { return store_.Marks(); }

    // The instants of the trend's points (a point without a value may sit in a gap) and the
    // recording's interval: the marks are drawn over them.
    void ShowOn(std::vector<std::int64_t> times, std::uint32_t interval);

    // What the menus do, for points first..last of the trend; false when nothing changed.
    bool ExcludeRange(int first, int last);
    // Asks for the event's note (a dialog that does not hold up its caller).
    void MarkEvent(int first, int last);
    void EditNote(std::size_t index);
    bool RemoveMark(std::size_t index);

    // The menu or note dialog last opened (tests answer them), null when none is open.
    [[nodiscard]] QMenu* OpenMenu() const { return menu_; }
    [[nodiscard]] QWidget* OpenNoteDialog() const { return noteDialog_; }

Q_SIGNALS:
    // The marks changed: the statistics of the kept samples follow.
    void MarksChanged();

private:
    void OnChartNotify(const NMTRENDWAVE& record);
    void ShowRangeMenu(int first, int last, int x, int y);
    void ShowMarkMenu(std::size_t index, int x, int y);
    void AskNote(const QString& title, const QString& note, std::function<void(QString)> take);
    bool Apply(std::optional<std::string> error);
    [[nodiscard]] SurveyMark NewMark(int first, int last, MarkKind kind) const;
    void Redraw();

    CTrendWave& chart_;
    Prompter& prompter_;
    QWidget* dialogParent_;
    SidecarMarks store_;
    bool hasFiles_ = false;
    std::vector<std::int64_t> times_;
    std::uint32_t interval_ = 1;
    QPointer<QMenu> menu_;
    QPointer<QWidget> noteDialog_;
};

}  // namespace tessaro
