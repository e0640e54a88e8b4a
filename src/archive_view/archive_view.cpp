/*
 * Lists the archive's recordings in a table that the search field and the two dates narrow, and
 * passes on what the user wants done with the selected ones. A change of the filter ends in
 * Refresh, at once or through the search timer; Refresh builds the filter from the widgets, asks
 * ArchiveAccess for the rows, hands them to the model and restores the selection. Selections are
 * carried across listings as recording ids, since rows move. Opening is only requested by a
 * signal, and the buttons follow the selection through UpdateButtons.
 */
#include "archive_view/archive_view.h"

#include <algorithm>
#include <set>

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "archive_view/archive_access.h"
#include "archive_view/archive_table_model.h"
#include "model/device_time.h"

namespace tessaro {

namespace {

// Each change of the search text restarts this wait: keys at 0, 100 and 200 ms cause one listing,
// at 450 ms.
constexpr int kSearchDelayMs = 250;

// Clamped because the cast alone would wrap: a time 86400 seconds before the device clock's zero
// would turn into 4294880896, near the far end of the range, instead of 0.
std::uint32_t DeviceTimeOf(const QDate& date, int hour, int minute, int second) {
    const std::int64_t s =
        CivilSeconds(CivilTime{date.year(), date.month(), date.day(), hour, minute, second});
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(s, 0, 0xFFFFFFFFLL));
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(name);
    // In a dialog, an auto-default button could be pressed by Enter in the search field, where
    // Enter is meant to list.
    button->setAutoDefault(false);
    return button;
}

QDateEdit* DateField(const QString& name, QWidget* parent) {
    auto* field = new QDateEdit(QDate::currentDate(), parent);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setCalendarPopup(true);
    field->setAccessibleName(name);
    // Starts disabled to match its unticked box; the toggled signal comes only with a change and
    // would not set this first state.
    field->setEnabled(false);
    // Room for the whole date beside the drop-down button, whatever the style makes of it.
    const QFontMetrics metrics = field->fontMetrics();
    field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000-00-00")) +
                           metrics.height() * 2 + 8);
    return field;
}

}  // namespace

// The model and the timer come first because BuildControls attaches the table and signals to them,
// and UpdateButtons last because it reads the table's selection. Nothing is listed yet; the first
// listing waits for showEvent.
ArchiveView::ArchiveView(ArchiveAccess& access, Prompter& prompter, QWidget* parent)
    : QWidget(parent), access_(access), prompter_(prompter) {
    setAccessibleName(QStringLiteral("Archive"));
    model_ = new ArchiveTableModel(this);
    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(kSearchDelayMs);
    connect(searchTimer_, &QTimer::timeout, this, &ArchiveView::Refresh);
    BuildControls();
    UpdateButtons();
}

ArchiveView::~ArchiveView() = default;

void ArchiveView::BuildControls() {
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    search_ = new QLineEdit(this);
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setPlaceholderText(QStringLiteral("site, test name, serial number, note, operator"));
    search_->setClearButtonEnabled(true);
    searchLabel->setBuddy(search_);
    fromBox_ = new QCheckBox(QStringLiteral("&From:"), this);
    fromBox_->setAccessibleName(QStringLiteral("From"));
    from_ = DateField(QStringLiteral("From date"), this);
    toBox_ = new QCheckBox(QStringLiteral("&To:"), this);
    toBox_->setAccessibleName(QStringLiteral("To"));
    to_ = DateField(QStringLiteral("To date"), this);

    table_ = new QTableView(this);
    table_->setAccessibleName(QStringLiteral("Recordings"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The archive lists the newest start first: the indicator says so before any click.
    table_->horizontalHeader()->setSortIndicator(ArchiveTableModel::kStart, Qt::DescendingOrder);
    // Sorts at once by the indicator set above, so the model has Start, descending, as its order
    // before the first rows arrive, and SetRows applies it to them.
    table_->setSortingEnabled(true);

    open_ = Button(QStringLiteral("&Open"), QStringLiteral("Open"), this);
    edit_ = Button(QStringLiteral("&Edit..."), QStringLiteral("Edit"), this);
    save_ =
        Button(QStringLiteral("Save &Record File..."), QStringLiteral("Save Record File"), this);
    delete_ = Button(QStringLiteral("&Delete..."), QStringLiteral("Delete"), this);
    refresh_ = Button(QStringLiteral("Refres&h"), QStringLiteral("Refresh"), this);
    status_ = new QLabel(this);
    status_->setAccessibleDescription(QStringLiteral("Archive status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    waiting_ = new QLabel(this);
    waiting_->setAccessibleDescription(QStringLiteral("Downloads waiting"));
    waiting_->setWordWrap(true);
    addWaiting_ =
        Button(QStringLiteral("Add &Waiting Now"), QStringLiteral("Add Waiting Now"), this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(searchLabel);
    filters->addWidget(search_, 1);
    filters->addWidget(fromBox_);
    filters->addWidget(from_);
    filters->addWidget(toBox_);
    filters->addWidget(to_);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {open_, edit_, save_, delete_})
        actions->addWidget(button);
    actions->addStretch(1);
    actions->addWidget(refresh_);
    auto* waitingRow = new QHBoxLayout;
    waitingRow->addWidget(waiting_, 1);
    waitingRow->addWidget(addWaiting_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addLayout(actions);
    layout->addWidget(status_);
    layout->addLayout(waitingRow);

    connect(search_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::returnPressed, this, &ArchiveView::Refresh);
    // Ticking a box lists at once, while a changed date goes through the timer, since stepping
    // through days sends a signal for each one. A date whose box is unticked is not in the filter
    // and starts nothing. `box = box` copies the pointer, which the lambda needs after the loop
    // variable is gone.
    for (auto [box, date] : {std::pair{fromBox_, from_}, std::pair{toBox_, to_}}) {
        connect(box, &QCheckBox::toggled, date, &QWidget::setEnabled);
        connect(box, &QCheckBox::toggled, this, &ArchiveView::Refresh);
        connect(date, &QDateEdit::dateChanged, this, [this, box = box] {
            if (box->isChecked())
                searchTimer_->start();
        });
    }
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit OpenRequested({model_->At(index.row()).id});
    });
    // This selection model exists only since setModel above; the connection belongs to it and
    // would not follow the table to another model.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ArchiveView::UpdateButtons);
    // A model reset clears the selection without sending selectionChanged, so the buttons need
    // this signal too.
    connect(model_, &QAbstractItemModel::modelReset, this, &ArchiveView::UpdateButtons);
    table_->installEventFilter(this);
    connect(open_, &QPushButton::clicked, this, &ArchiveView::OpenSelected);
    connect(edit_, &QPushButton::clicked, this, &ArchiveView::EditSelected);
    connect(save_, &QPushButton::clicked, this, &ArchiveView::SaveSelected);
    connect(delete_, &QPushButton::clicked, this, &ArchiveView::DeleteSelected);
    connect(refresh_, &QPushButton::clicked, this, &ArchiveView::Refresh);
    connect(addWaiting_, &QPushButton::clicked, this, &ArchiveView::AddWaiting);
}

// An empty search and an unticked box leave their fields unset. The same day in both dates gives
// 00:00:00 to 23:59:59 of that day. The text is taken untrimmed, so a single blank is a search
// too.
archive::ArchiveFilter ArchiveView::Filter() const {
    archive::ArchiveFilter filter;
    const QString text = search_->text();
    if (!text.isEmpty())
        filter.anyText = text.toUtf8().toStdString();
    if (fromBox_->isChecked())
        filter.startFrom = DeviceTimeOf(from_->date(), 0, 0, 0);
    if (toBox_->isChecked())
        filter.startTo = DeviceTimeOf(to_->date(), 23, 59, 59);
    return filter;
}

void ArchiveView::Refresh() {
    // Keeps a listing asked for by Enter or a button from being repeated when the wait runs out.
    searchTimer_->stop();
    // Noted as ids before SetRows, whose reset drops the selection and the current cell and after
    // which the same row may hold another recording. -1 means no current cell.
    const std::vector<std::int64_t> selected = SelectedIds();
    const std::int64_t current =
        table_->currentIndex().isValid() ? model_->At(table_->currentIndex().row()).id : -1;
    ArchiveAccess::Listing listing = access_.List(Filter());
    const std::size_t count = listing.rows.size();
    model_->SetRows(std::move(listing.rows));
    // The columns fit the first recordings shown; afterwards they keep what the user made them.
    if (!columnsSized_ && count > 0) {
        table_->resizeColumnsToContents();
        columnsSized_ = true;
    }
    // Ids no longer listed drop out. The current cell is set afterwards with NoUpdate, which moves
    // the keyboard position without touching the selection just restored.
    SelectIds(selected);
    if (const int row = current >= 0 ? model_->RowOf(current) : -1; row >= 0)
        table_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                  QItemSelectionModel::NoUpdate);
    const QString url = QString::fromStdString(access_.UrlText());
    if (!listing.error.empty()) {
        status_->setText(QStringLiteral("The archive %1 cannot be read: %2")
                             .arg(url, QString::fromStdString(listing.error)));
    } else if (listing.missing) {
        status_->setText(QStringLiteral("No archive at %1 yet: the first download or import "
                                        "sets it up.")
                             .arg(url));
    } else {
        // The count goes in before the URL, so that a percent sign in the URL cannot be taken for
        // a marker by the second arg().
        status_->setText(QStringLiteral("%1 recording(s) shown from %2").arg(count).arg(url));
    }
    ShowWaiting();
}

void ArchiveView::ShowWaiting() {
    const std::size_t held = access_.Held();
    waiting_->setText(held == 0 ? QString()
                                : QStringLiteral("%1 download(s) waiting for the archive to "
                                                 "answer, kept on this PC.")
                                      .arg(held));
    waiting_->setVisible(held > 0);
    addWaiting_->setVisible(held > 0);
}

std::vector<std::int64_t> ArchiveView::SelectedIds() const {
    std::vector<std::int64_t> ids;
    for (const archive::RecordingInfo& info : SelectedRecordings())
        ids.push_back(info.id);
    return ids;
}

// The selected rows are sorted to follow the table from top to bottom, whatever order they were
// selected in, so OpenSelected sends its ids in the order seen. The result holds copies, which
// stay valid when a later Refresh replaces the model's rows.
std::vector<archive::RecordingInfo> ArchiveView::SelectedRecordings() const {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<archive::RecordingInfo> recordings;
    for (const QModelIndex& index : rows)
        recordings.push_back(model_->At(index.row()));
    return recordings;
}

// Each range spans all columns because selectedRows() reports only rows that are selected in full.
// Gathering the ranges first makes one change of selection instead of one for each id.
void ArchiveView::SelectIds(const std::vector<std::int64_t>& ids) {
    QItemSelection selection;
    for (const std::int64_t id : ids) {
        const int row = model_->RowOf(id);
        if (row >= 0)
            selection.select(model_->index(row, 0),
                             model_->index(row, ArchiveTableModel::kColumnCount - 1));
    }
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Called directly because selectionChanged is not sent when the selection comes out unchanged,
    // for example empty before and after.
    UpdateButtons();
}

void ArchiveView::UpdateButtons() {
    const std::size_t n = static_cast<std::size_t>(table_->selectionModel()->selectedRows().size());
    open_->setEnabled(n > 0);
    edit_->setEnabled(n > 0);
    save_->setEnabled(n == 1);
    delete_->setEnabled(n > 0);
}

bool ArchiveView::eventFilter(QObject* watched, QEvent* event) {
    // Enter opens and Delete removes what is selected, as a double-click and the buttons do.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter and Delete on the number pad arrive with KeypadModifier. With Ctrl, Shift or Alt
        // held, the key goes on to the table.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                OpenSelected();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                DeleteSelected();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Lists again whenever the view is shown, so that what was archived while another tab was in front
// appears.
void ArchiveView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void ArchiveView::OpenSelected() {
    const std::vector<std::int64_t> ids = SelectedIds();
    // The Enter key gets here even while the Open button is disabled, so an empty selection has to
    // be caught here.
    if (ids.empty())
        return;
    emit OpenRequested(QList<qint64>(ids.begin(), ids.end()));
}

}  // namespace tessaro
