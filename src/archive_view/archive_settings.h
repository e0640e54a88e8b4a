#pragma once

#include <filesystem>

#include <QString>

class QSettings;

namespace tessaro {

// The windows' archive settings (section "ARCHIVE"): where the archive is and whether every
// download goes into it. No password is ever among them: the settings dialog refuses a URL
// that carries one.
struct ArchiveSettings {
    QString url;              // "sqlite:PATH" or "postgresql://..."; empty: the default file
    bool autoArchive = true;  // every completed download into the archive, before Save As

    // The URL to use: `url`, or the default archive file when it is empty.
    [[nodiscard]] QString EffectiveUrl() const;
    bool operator==(const ArchiveSettings&) const = default;
};

[[nodiscard]] ArchiveSettings LoadArchiveSettings(QSettings& settings);
void SaveArchiveSettings(QSettings& settings, const ArchiveSettings& archive);

// The folder of downloads waiting for the archive, beside the settings: "archive-queue" in the
// settings file's folder, or in the program's local data folder where the settings are no file
// (the registry).
[[nodiscard]] std::filesystem::path ArchiveQueueFolder(const QSettings& settings);

}  // namespace tessaro
