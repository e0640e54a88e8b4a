#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include <QList>
#include <QObject>
#include <QString>

#include "archive/archive_types.h"
#include "archive/survey_proof.h"
#include "archive_view/archive_access.h"
#include "archive_view/archive_settings.h"

class QSettings;
class QWidget;

namespace tessaro {

class ArchiveView;
class Prompter;

// The archive in the windows, for the main frame to wire up: the archive settings and the one
// way to the archive, the Archive view, Archive > Settings and Import Folder, File > Add To
// Archive, and every completed download kept before its Save As. What happened goes to the
// status bar (StatusText) or, for what the user asked for and did not happen, a message box.
class ArchiveActions final : public QObject {
    Q_OBJECT

public:
    // Opens the settings store (null when it cannot be read: the archive settings then hold
    // for this run only).
    using SettingsOpener = std::function<std::unique_ptr<QSettings>()>;

    ArchiveActions(SettingsOpener openSettings, Prompter& prompter, QWidget* window,
                   std::string who);
    ~ArchiveActions() override;

    [[nodiscard]] ArchiveAccess& Access() { return *access_; }
    [[nodiscard]] const ArchiveSettings& Settings() const { return settings_; }
    // The Archive view, made at the first call without a parent (the frame puts it in a tab).
    [[nodiscard]] ArchiveView& View();
    [[nodiscard]] ArchiveView* ViewIfMade() const { return view_; }
    // The folder Save Record File and Import Folder start in.
    void SetRecordFolder(const QString& folder);

    // Archive > Settings: the dialog, then the settings stored and the view listing again.
    void OnSettings();
    // Archive > Import Folder: a folder, the import with a progress bar, then its summary.
    void OnImportFolder();
    // File > Add To Archive: the bytes of the record file shown, `name` its file for messages.
    void OnAddFile(std::span<const std::uint8_t> fileBytes, const QString& name);
    // A completed download (a record file's bytes as they will be saved): into the archive
    // unless that is turned off, else held while the archive does not answer. Returns what
    // happened, also sent as StatusText; empty when archiving downloads is turned off.
    QString KeepDownload(std::span<const std::uint8_t> fileBytes);
    // One recording with its bytes for opening, and what its report proves from the archive
    // (survey fields, marks, SHA-256, history); warns and gives nothing when it cannot be read.
    struct Opened {
        archive::ArchivedRecording recording;
        archive::ArchivedSource source;
    };
    [[nodiscard]] std::optional<Opened> Fetch(std::int64_t id);

signals:
    void StatusText(const QString& text);
    // From the view: the user asked to open these recordings.
    void OpenRequested(const QList<qint64>& ids);

private:
    void Relist();

    SettingsOpener openSettings_;
    Prompter& prompter_;
    QWidget* window_;
    ArchiveSettings settings_;
    std::unique_ptr<ArchiveAccess> access_;
    ArchiveView* view_ = nullptr;  // owned by its tab once shown; deleted here otherwise
    QString recordFolder_;
};

// The status-bar text of what became of a download (`what`: "The download").
[[nodiscard]] QString KeepOutcomeText(const archive::KeepOutcome& outcome,
                                      const QString& what = QStringLiteral("The download"));

}  // namespace tessaro
