/*
 * Lets the user pick one existing file by walking through folders or typing a location. Every move
 * between folders goes through GoTo, which updates the location field and has Relist read the
 * folder with the current filter. OnOpen decides between the typed text and the list entry; both
 * paths end in GoTo for a folder or in Choose for a file, which stores the answer and closes the
 * dialog. Names stay in their byte-keeping form inside and are escaped when the location field or
 * a folder message shows them.
 */
#include "widgets/open_file_dialog.h"

#include <filesystem>
#include <system_error>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui_base/file_names.h"
#include "ui_base/folder_listing.h"
#include "widgets/folder_list_model.h"

namespace tessaro {

namespace {

enum class Kind { Missing, Folder, File };

// What `name` is. A name that cannot be looked at for another reason than not being there (a
// loop of links, a folder on the way that may not be searched) is missing too, with `why` set.
Kind KindOf(const QString& name, std::error_code* why = nullptr) {
    std::error_code error;
    // This overload reports through `error` instead of throwing. It follows links, so a link to a
    // folder is a folder and a link whose target is gone is missing.
    const auto status = std::filesystem::status(ToFsPath(name), error);
    if (error || !std::filesystem::exists(status)) {
        // The two excluded errors both mean that nothing is there: the name itself is absent, or a
        // part of the path before it is a file. They leave `why` untouched, which OpenTyped
        // reports as "does not exist".
        if (why != nullptr && error && error != std::errc::no_such_file_or_directory &&
            error != std::errc::not_a_directory)
            *why = error;
        return Kind::Missing;
    }
    // Whatever exists and is not a folder counts as a file, devices and pipes included.
    return std::filesystem::is_directory(status) ? Kind::Folder : Kind::File;
}

// Where the dialog starts: the folder asked for, or the nearest one above it that is there (a
// recordings folder not made yet), or the current folder.
QString StartFolder(const QString& requested) {
    QString folder = AbsoluteFileName(requested.isEmpty() ? QStringLiteral(".") : requested);
    // Climbs one level per turn: for /data/rec/new with only /data there, it tries /data/rec and
    // then stops at /data. A parent that is empty or the same as the folder means the top was
    // reached, and without that test the loop would not end.
    while (KindOf(folder) != Kind::Folder) {
        const QString parent = FolderOfFileName(folder);
        if (parent.isEmpty() || parent == folder)
            return AbsoluteFileName(QStringLiteral("."));
        folder = parent;
    }
    return folder;
}

QString HomeFolder() {
    return DecodeFileName(qgetenv("HOME"));
}

}  // namespace

OpenFileDialog::OpenFileDialog(const Prompter::FileRequest& request, QWidget* parent)
    : QDialog(parent),
      location_(new QLineEdit(this)),
      up_(new QToolButton(this)),
      list_(new QListView(this)),
      model_(new FolderListModel(this)),
      message_(new QLabel(this)),
      filter_(new QComboBox(this)) {
    setWindowTitle(request.title.isEmpty() ? QStringLiteral("Open") : request.title);
    setAccessibleName(windowTitle());
    // Object names let tests and scripts find each part.
    location_->setObjectName(QStringLiteral("location"));
    up_->setObjectName(QStringLiteral("up"));
    list_->setObjectName(QStringLiteral("entries"));
    message_->setObjectName(QStringLiteral("message"));
    filter_->setObjectName(QStringLiteral("filter"));

    auto* lookIn = new QLabel(QStringLiteral("Look &in:"), this);
    lookIn->setBuddy(location_);
    location_->setAccessibleName(QStringLiteral("Look in"));
    location_->setAccessibleDescription(
        QStringLiteral("A folder to go to or a file to open; Enter goes there"));

    up_->setText(QStringLiteral("&Up"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    up_->setAccessibleName(QStringLiteral("Up"));
    up_->setToolTip(QStringLiteral("Up one folder (Alt+Up)"));
    up_->setFocusPolicy(Qt::StrongFocus);

    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Folder contents"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);

    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setAccessibleDescription(QStringLiteral("Message"));
    message_->hide();

    auto* types = new QLabel(QStringLiteral("Files of &type:"), this);
    types->setBuddy(filter_);
    filter_->setAccessibleName(QStringLiteral("Files of type"));
    filter_->addItems(request.filters.isEmpty() ? QStringList{QStringLiteral("All files (*)")}
                                                : request.filters);
    // A filter that is not among the items gives -1, and the first one stays current. This runs
    // before the box's signal is connected, so it does not list a folder before one is set.
    if (const int at = filter_->findText(request.selectedFilter); at >= 0)
        filter_->setCurrentIndex(at);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    open->setDefault(true);
    open->setAccessibleName(QStringLiteral("Open"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lookIn, 0, 0);
    grid->addWidget(location_, 0, 1);
    grid->addWidget(up_, 0, 2);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(message_, 2, 0, 1, 3);
    grid->addWidget(types, 3, 0);
    grid->addWidget(filter_, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setTabOrder(location_, up_);
    setTabOrder(up_, list_);
    setTabOrder(list_, filter_);
    setTabOrder(filter_, buttons);

    auto* upKey = new QAction(this);
    upKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    addAction(upKey);

    // Enter reaches the default button from the field and the list alike (both pass it on), so
    // Open is the one place that decides what Enter does; a double click opens the entry.
    connect(open, &QPushButton::clicked, this, &OpenFileDialog::OnOpen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up_, &QToolButton::clicked, this, &OpenFileDialog::OnUp);
    connect(upKey, &QAction::triggered, this, &OpenFileDialog::OnUp);
    connect(list_, &QListView::doubleClicked, this, &OpenFileDialog::OpenEntry);
    // Any change but the folder shown counts as typed: keys, a paste, a screen reader's edit.
    connect(location_, &QLineEdit::textChanged, this,
            [this](const QString& text) { typed_ = text != shownLocation_; });
    // Moving through the list with the focus in it takes back an earlier edit of the location, so
    // Open acts on the entry. Without the focus test, the current entry that Relist sets after a
    // filter change would discard typed text too.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (list_->hasFocus())
            typed_ = false;
    });
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] {
        // Keeps the same entry current under the new filter if it is still listed. The conditional
        // yields a copy of the name, which Relist needs because it replaces the model's entries
        // before it looks the name up.
        const FolderEntry* entry = model_->Entry(list_->currentIndex().row());
        Relist(entry != nullptr ? entry->name : QString());
    });

    const QString start = StartFolder(request.folder);
    // Only the last part of the proposed name is used, so /data/a.TRec selects a.TRec in the start
    // folder.
    const QString proposed = FromFsPath(ToFsPath(request.fileName).filename());
    // Comes after the filter, the model and the connections are in place, since the listing
    // depends on them.
    GoTo(start, proposed);
    // With the focus in the location field, OnOpen would take the text there instead of the
    // selected entry.
    list_->setFocus();
    resize(620, 440);
}

std::optional<Prompter::FileAnswer> OpenFileDialog::Run(QWidget* parent,
                                                        const Prompter::FileRequest& request) {
    OpenFileDialog dialog(request, parent);
    // Choose stores the answer before it accepts, so it is set whenever exec reports Accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Answer();
}

void OpenFileDialog::GoTo(const QString& folder, const QString& select) {
    folder_ = folder;
    // Set before the field's text, because the textChanged handler compares against it; the other
    // way round the new folder would look typed for a moment.
    shownLocation_ = EscapedFileName(QDir::toNativeSeparators(folder_));
    location_->setText(shownLocation_);
    typed_ = false;
    // At the top of the tree the parent is the folder itself or empty, and there is nowhere to go
    // up to.
    up_->setEnabled(FolderOfFileName(folder_) != folder_ && !FolderOfFileName(folder_).isEmpty());
    Relist(select);
}

void OpenFileDialog::Relist(const QString& select) {
    const FolderListing listing = ListFolder(folder_, PatternsOfFilter(filter_->currentText()));
    if (listing.outcome == FolderListing::Outcome::CannotRead) {
        ShowMessage(QStringLiteral("The folder %1 cannot be read: %2")
                        .arg(EscapedFileName(QDir::toNativeSeparators(folder_)), listing.error));
    } else {
        ShowMessage({});
    }
    model_->SetEntries(listing.entries);
    // RowOf gives -1 for a name that is not listed or an empty `select`, which becomes row 0. An
    // empty list gets no current entry.
    const int row = std::max(0, model_->RowOf(select));
    if (model_->rowCount() > 0)
        list_->setCurrentIndex(model_->index(row));
}

void OpenFileDialog::OnOpen() {
    // `typed_` still holds when a click on Open has moved the focus away from the edited field;
    // the focus test covers Enter in a field that was not edited.
    if (typed_ || location_->hasFocus()) {
        OpenTyped();
        return;
    }
    // The selected entry: the keyboard selects what it moves to, a screen reader only selects.
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    // With nothing selected and no current entry the index is invalid, and OpenEntry does nothing.
    OpenEntry(selected.isEmpty() ? list_->currentIndex() : selected.front());
}

void OpenFileDialog::OnUp() {
    const QString parent = FolderOfFileName(folder_);
    // Repeats the test that disables the button, because the Alt+Up action stays enabled at the
    // top.
    if (parent.isEmpty() || parent == folder_)
        return;
    // The folder being left becomes the current entry of its parent: going up from /data/rec lists
    // /data with rec current.
    const QString came = FromFsPath(ToFsPath(folder_).filename());
    GoTo(parent, came);
}

void OpenFileDialog::OpenTyped() {
    const QString typed = location_->text();
    if (typed.isEmpty())
        return;
    const QString name = ResolveTyped(typed);
    std::error_code why;
    switch (KindOf(name, &why)) {
        case Kind::Folder:
            GoTo(name);
            return;
        case Kind::File:
            Choose(name);
            return;
        case Kind::Missing:
            // Set by KindOf when the name could not be looked at, so the user sees the system's
            // reason rather than being told it does not exist.
            if (why) {
                ShowMessage(QStringLiteral("%1 cannot be opened: %2")
                                .arg(typed, QString::fromLocal8Bit(why.message())));
            } else {
                ShowMessage(QStringLiteral("%1 does not exist.").arg(typed));
            }
            return;
    }
}

void OpenFileDialog::OpenEntry(const QModelIndex& index) {
    const FolderEntry* entry = model_->Entry(index.row());
    if (entry == nullptr)
        return;
    const QString name = ChildFileName(folder_, entry->name);
    if (entry->isFolder)
        GoTo(name);
    else
        Choose(name);
}

void OpenFileDialog::Choose(const QString& path) {
    // The last member, for further files, stays empty because the list allows a single selection.
    answer_ = Prompter::FileAnswer{path, filter_->currentText(), {}};
    accept();
}

void OpenFileDialog::ShowMessage(const QString& text) {
    message_->setText(text);
    // Hidden while empty, so the label takes no room from the list.
    message_->setVisible(!text.isEmpty());
}

QString OpenFileDialog::ResolveTyped(const QString& typed) const {
    const auto absolute = [this](QString name) {
        // A lone ~ or a leading ~/ becomes the home folder: ~/rec keeps its /rec after mid(1). A
        // form such as ~name is left alone and treated as a relative name.
        if (name == u'~' || name.startsWith(QStringLiteral("~/")))
            name = HomeFolder() + name.mid(1);
        // Relative names start from the folder listed, not the process's current folder: with
        // /data shown, a.TRec means /data/a.TRec.
        if (ToFsPath(name).is_relative())
            name = ChildFileName(folder_, name);
        return AbsoluteFileName(name);
    };
    const QString literal = absolute(QDir::fromNativeSeparators(typed));
    // A name that really holds "\xE9" as text is taken as it is; otherwise \xHH is a byte.
    if (KindOf(literal) != Kind::Missing)
        return literal;
    // Also the way back for the field's own text, which GoTo shows escaped. If neither reading
    // exists, this one is returned and OpenTyped looks it up again for its message.
    return absolute(UnescapeFileName(QDir::fromNativeSeparators(typed)));
}

}  // namespace tessaro
