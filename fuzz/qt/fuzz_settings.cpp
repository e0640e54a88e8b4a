// The settings file as the windows read it at start (the INI file Qt keeps under the XDG config
// folder, here a folder of the process's own): the input is the file's text; its first byte
// also makes the organisation's file a copy of it, a folder, or a file too large to read.
//
// Invariants: a file that is no regular file or too large is refused before Qt reads it, with a
// message naming it; one that is read loads values the program can use (MaxN at least 14400, a
// window size within the screen), whatever it holds; and what is loaded, saved and loaded again
// is the same, the record file's name byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QSettings>
#include <QSize>
#include <QString>

#include "../fuzz_input.h"
#include "app/app_settings.h"
#include "ui_base/app_state.h"

using namespace tessaro;

namespace {

const std::filesystem::path& ConfigFolder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
             "tessaro-fuzz-settings-XXXXXX")
                .string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        static const std::string keep = pattern;
        std::atexit([] { std::filesystem::remove_all(keep); });
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// Each file written gets a time of its own, so Qt's cache of parsed files never hands back
// the text of an earlier input.
void Stamp(const std::filesystem::path& path) {
    static long long second = 1'000'000'000;
    const timespec times[2] = {{++second, 0}, {second, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Stamp(path);
}

void CheckLoaded(const AppState& app) {
    CHECK(app.MaxN >= kMinMaxN);
    const QSize size = StoredWindowSize(app.Cx, app.Cy, QSize(1280, 900));
    CHECK(size.width() >= 200 && size.width() <= 1280);
    CHECK(size.height() >= 150 && size.height() <= 900);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& config = ConfigFolder();
    const std::filesystem::path folder = config / "Calbrin" / "RXB_ENU";
    const std::filesystem::path appFile = folder / "Tessaro Communication Tool.conf";
    const std::filesystem::path orgFile = config / "Calbrin" / "RXB_ENU.conf";
    std::error_code ec;
    std::filesystem::remove_all(orgFile, ec);
    std::filesystem::create_directories(folder, ec);

    const std::uint8_t how = size > 0 ? data[0] % 4 : 0;
    Write(appFile, data, size);
    bool refused = false;
    switch (how) {
        case 1:
            Write(orgFile, data, size);
            break;
        case 2:
            std::filesystem::create_directory(orgFile, ec);
            refused = true;
            break;
        case 3:
            std::ofstream(orgFile).put('x');
            std::filesystem::resize_file(orgFile, kMostSettingsBytes + 1, ec);
            Stamp(orgFile);
            refused = true;
            break;
        default:
            break;
    }

    const QStringList files = AppSettingsFiles();
    CHECK(files.size() == 2);
    CHECK(files[0] == QString::fromStdString(appFile.string()));
    CHECK(files[1] == QString::fromStdString(orgFile.string()));
    const QString problem = AppSettingsProblem();
    CHECK(problem.isEmpty() == !refused);
    const std::unique_ptr<QSettings> settings = OpenAppSettings();
    CHECK((settings == nullptr) == refused);
    if (!settings) {
        CHECK(problem.contains(QStringLiteral("RXB_ENU.conf")));
        return 0;
    }

    AppState app;
    LoadSettings(*settings, app);
    CheckLoaded(app);

    // Saved to a file of its own and loaded again: the same values.
    const std::filesystem::path copy = config / "copy.conf";
    std::filesystem::remove(copy, ec);
    {
        QSettings saved(QString::fromStdString(copy.string()), QSettings::IniFormat);
        SaveSettings(saved, app);
        CHECK(saved.status() == QSettings::NoError);
    }
    AppState again;
    {
        QSettings loaded(QString::fromStdString(copy.string()), QSettings::IniFormat);
        LoadSettings(loaded, again);
    }
    CHECK(again.Cx == app.Cx && again.Cy == app.Cy);
    CHECK(again.ReadParamInterval == app.ReadParamInterval);
    CHECK(again.EnAutoReadParam == app.EnAutoReadParam);
    CHECK(again.TrendPos == app.TrendPos && again.MaxN == app.MaxN);
    CHECK(again.DatRecFile == app.DatRecFile);
    return 0;
}
