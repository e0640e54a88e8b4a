/*
 * Turns gestures on the trend into marks kept in store_. A chart notification opens a menu, whose
 * actions call ExcludeRange, MarkEvent, EditNote or RemoveMark; a change to the store ends in
 * Apply, which redraws and signals when it was saved. times_ translates the chart's point indexes
 * into instants, so ranges can be marked only after ShowOn has supplied them, and only while Load
 * has given at least one file.
 */
#include "record_view/record_view_marks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include <QInputDialog>
#include <QMenu>
#include <QWidget>

#include "archive/os_user.h"
#include "chart/trend_wave.h"
#include "model/device_time.h"
#include "render/survey_trend.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// On the trend's black plot: excluded time dark grey-blue, events amber flags.
constexpr MarkLook kScreenMarkLook{Rgb(55, 55, 80), Rgb(255, 190, 0), MarkLook::Text::KindAndNote};

// Now as "YYYY-MM-DDTHH:MM:SSZ": seconds since 1970 are UTC, so the calendar needs no zone.
std::string UtcNow() {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // Rounds down also before 1970, where plain division would round towards zero. For now = -1
    // this gives day -1 and second 86399, that is 23:59:59 of the day before; plain division would
    // give day 0 and second -1.
    const std::int64_t days = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    const std::int64_t second = now - days * 86400;
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day,
                  static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60));
    return text;
}

}  // namespace

RecordViewMarks::RecordViewMarks(CTrendWave& chart, Prompter& prompter, QWidget* dialogParent)
    : chart_(chart), prompter_(prompter), dialogParent_(dialogParent) {
    connect(&chart_, &CTrendWave::Notify, this, &RecordViewMarks::OnChartNotify);
}

RecordViewMarks::~RecordViewMarks() = default;

void RecordViewMarks::Load(std::vector<SidecarMarks::Source> sources) {
    // Has to be read before the next line moves the vector away.
    hasFiles_ = !sources.empty();
    if (const auto error = store_.Load(std::move(sources))) {
        prompter_.Warning(
            QStringLiteral("The marks could not be read: %1").arg(QString::fromStdString(*error)));
    }
    Redraw();
}

void RecordViewMarks::Clear() {
    store_.Clear();
    hasFiles_ = false;
    // With no times, the range checks in ExcludeRange and MarkEvent refuse every range.
    times_.clear();
    Redraw();
}

void RecordViewMarks::ShowOn(std::vector<std::int64_t> times, std::uint32_t interval) {
    times_ = std::move(times);
    // An interval of 0 would let a mark over a single sample end at the instant it starts,
    // covering nothing.
    interval_ = std::max<std::uint32_t>(interval, 1);
    Redraw();
}

void RecordViewMarks::Redraw() {
    chart_.SetMarks(TrendMarksOf(store_.Marks(), times_, kScreenMarkLook));
}

// The caller must have checked that 0 <= first <= last < times_.size(); nothing is checked here.
// With times 0, 60, 120 and an interval of 60, points 0 to 1 give a mark from 0 to 120, which
// leaves out the sample at 120.
SurveyMark RecordViewMarks::NewMark(int first, int last, MarkKind kind) const {
    SurveyMark m;
    m.from = times_[static_cast<std::size_t>(first)];
    // Up to the end of the last sample's interval: it is inside, the next one is not.
    m.to = times_[static_cast<std::size_t>(last)] + interval_;
    m.kind = kind;
    m.author = archive::CurrentUserName();
    m.created = UtcNow();
    return m;
}

// Takes the result of a store call that has already run: no value means it succeeded. The trend is
// redrawn before the signal, so whoever handles MarksChanged finds it up to date.
bool RecordViewMarks::Apply(std::optional<std::string> error) {
    if (error) {
        prompter_.Warning(
            QStringLiteral("The marks could not be saved: %1").arg(QString::fromStdString(*error)));
        return false;
    }
    Redraw();
    Q_EMIT MarksChanged();
    return true;
}

bool RecordViewMarks::ExcludeRange(int first, int last) {
    // The order matters: once first >= 0 and last >= first hold, last cannot be negative, so its
    // cast is sound, and a last within times_ puts first within it too.
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= times_.size())
        return false;
    if (!hasFiles_) {
        prompter_.Warning(
            QStringLiteral("Marks are kept beside the record file. Save the recording first."));
        return false;
    }
    return Apply(store_.Add(NewMark(first, last, MarkKind::Exclude)));
}

void RecordViewMarks::MarkEvent(int first, int last) {
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= times_.size())
        return;
    if (!hasFiles_) {
        prompter_.Warning(
            QStringLiteral("Marks are kept beside the record file. Save the recording first."));
        return;
    }
    // Built before the dialog opens, so the mark keeps the times of the range chosen even if
    // ShowOn replaces times_ before the note is entered.
    SurveyMark mark = NewMark(first, last, MarkKind::Event);
    // The callback owns a copy of the mark, as this function has returned by the time it runs;
    // mutable lets it fill in the note and move the mark out.
    AskNote(QStringLiteral("Mark Event"), {}, [this, mark](const QString& note) mutable {
        mark.note = note.toStdString();
        Apply(store_.Add(std::move(mark)));
    });
}

void RecordViewMarks::EditNote(std::size_t index) {
    if (index >= store_.Marks().size())
        return;
    // A copy, not a reference: the store's list may change while the dialog is open, and the copy
    // is what the mark is found by again.
    const SurveyMark m = store_.Marks()[index];
    AskNote(QStringLiteral("Edit Note"), QString::fromStdString(m.note),
            [this, m](const QString& note) {
                // The list may have changed while the dialog was open: find the mark again.
                const auto& marks = store_.Marks();
                const auto it = std::find(marks.begin(), marks.end(), m);
                // If the mark was removed or altered meanwhile, the note is dropped without a
                // message.
                if (it != marks.end())
                    Apply(store_.SetNote(static_cast<std::size_t>(it - marks.begin()),
                                         note.toStdString()));
            });
}

bool RecordViewMarks::RemoveMark(std::size_t index) {
    if (index >= store_.Marks().size())
        return false;
    return Apply(store_.Remove(index));
}

void RecordViewMarks::AskNote(const QString& title, const QString& note,
                              std::function<void(QString)> take) {
    auto* dialog = new QInputDialog(dialogParent_);
    // The dialog deletes itself when closed; noteDialog_ is a QPointer and turns null with it, so
    // nothing here has to clear it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(QStringLiteral("Note:"));
    dialog->setTextValue(note);
    dialog->setAccessibleName(title);
    // The signal comes only when the dialog is accepted, so cancelling changes nothing. With this
    // as the context object, the connection ends with this object and the callback cannot run on a
    // destroyed one.
    connect(dialog, &QInputDialog::textValueSelected, this, std::move(take));
    noteDialog_ = dialog;
    // Returns at once, so whatever depends on the answer belongs in take and not after the call.
    dialog->open();
}

void RecordViewMarks::OnChartNotify(const NMTRENDWAVE& record) {
    if (record.hdr.code == TWN_RANGECHOSEN) {
        // The range is passed on unchecked; ExcludeRange and MarkEvent check it when an action is
        // picked.
        ShowRangeMenu(record.nIndex, record.nLast, record.x, record.y);
    } else if (record.hdr.code == TWN_CONTEXTMENU && record.nIndex >= 0 &&
               static_cast<std::size_t>(record.nIndex) < times_.size()) {
        // The store looks marks up by time, so the point index becomes an instant first. Where no
        // mark covers that instant, no menu opens.
        if (const auto index = store_.MarkAt(times_[static_cast<std::size_t>(record.nIndex)]))
            ShowMarkMenu(*index, record.x, record.y);
    }
}

void RecordViewMarks::ShowRangeMenu(int first, int last, int x, int y) {
    auto* menu = new QMenu(&chart_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Marked range"));
    // The range is captured by value because popup returns before an action is picked, when the
    // parameters are gone.
    menu->addAction(QStringLiteral("&Exclude Range"), this,
                    [this, first, last] { ExcludeRange(first, last); });
    menu->addAction(QStringLiteral("&Mark Event..."), this,
                    [this, first, last] { MarkEvent(first, last); });
    menu_ = menu;
    // The notification's position is relative to the chart, while popup wants screen coordinates.
    menu->popup(chart_.mapToGlobal(QPoint(x, y)));
}

void RecordViewMarks::ShowMarkMenu(std::size_t index, int x, int y) {
    auto* menu = new QMenu(&chart_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Mark"));
    menu->addAction(QStringLiteral("&Edit Note..."), this, [this, index] { EditNote(index); });
    menu->addAction(QStringLiteral("&Remove Mark"), this, [this, index] { RemoveMark(index); });
    menu_ = menu;
    menu->popup(chart_.mapToGlobal(QPoint(x, y)));
}

}  // namespace tessaro
