#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "app/recent_file_list.h"
#include "app/vireo_app.h"
#include "frame_fixture.h"
#include "support/fifo_watchdog.h"
#include "ui_base/app_state.h"

namespace tessaro {
namespace {

using test::PrivateSettings;

// Opens the file directly instead of through OpenAppSettings, so a test can plant raw values and
// check the exact keys, which a plain save and load would not show.
std::unique_ptr<QSettings> Ini(const PrivateSettings& where) {
    return std::make_unique<QSettings>(where.FilePath(), QSettings::IniFormat);
}

TEST(AppSettings, FirstRunGivesTheDefaultsAndExitWritesEveryValue) {
    PrivateSettings where;
    AppState app;
    {
        const auto settings = OpenAppSettings();
        LoadSettings(*settings, app);
    }
    EXPECT_EQ(app.Cx, 1000);
    EXPECT_EQ(app.Cy, 700);
    EXPECT_EQ(app.ReadParamInterval, 1);
    EXPECT_EQ(app.EnAutoReadParam, 1);
    EXPECT_EQ(app.TrendPos, 1);
    EXPECT_EQ(app.MaxN, 432000);
    EXPECT_EQ(app.DatRecFile, "");
    EXPECT_EQ(app.DeviceType, 7);

    {
        // The scope destroys the settings object, which writes pending changes to disk before the
        // file is looked for below.
        const auto settings = OpenAppSettings();
        SaveSettings(*settings, app);
    }
    // The native store on Linux is the INI file under the organisation's folder.
    ASSERT_TRUE(QFileInfo::exists(where.FilePath()));
    const auto ini = Ini(where);
    EXPECT_EQ(ini->value("WINSIZE/Cx").toInt(), 1000);
    EXPECT_EQ(ini->value("WINSIZE/Cy").toInt(), 700);
    EXPECT_EQ(ini->value("READPARAM/DevType").toInt(), 7);
    EXPECT_EQ(ini->value("READPARAM/ReadParamInterval").toInt(), 1);
    EXPECT_EQ(ini->value("READPARAM/EnAutoReadParam").toInt(), 1);
    EXPECT_EQ(ini->value("SELCOMM/Comm").toInt(), 0);
    EXPECT_EQ(ini->value("RECORD/MaxN").toInt(), 432000);
    EXPECT_TRUE(ini->contains("RECORD/DatRecFile"));
    EXPECT_EQ(ini->value("TREND/TrendPos").toInt(), 1);
}

TEST(AppSettings, StoredValuesAreReadBackAndBadOnesFallBackToDefaults) {
    PrivateSettings where;
    {
        const auto ini = Ini(where);
        ini->setValue("WINSIZE/Cx", 1200);
        ini->setValue("WINSIZE/Cy", "tall");  // not a number: default
        ini->setValue("READPARAM/ReadParamInterval", 5);
        ini->setValue("READPARAM/EnAutoReadParam", 0);
        ini->setValue("READPARAM/DevType", 6);  // never read back
        ini->setValue("TREND/TrendPos", 0);
        // The umlauts and the dash check the encoding: DatRecFile is a std::string, and
        // fromStdString below reads it as UTF-8.
        ini->setValue("RECORD/DatRecFile", QString::fromUtf8("/data/Büro – März.TRec"));
    }
    AppState app;
    // The temporary settings object lives until the end of the full statement, so it is valid
    // throughout the call.
    LoadSettings(*OpenAppSettings(), app);
    EXPECT_EQ(app.Cx, 1200);
    EXPECT_EQ(app.Cy, 700);
    EXPECT_EQ(app.ReadParamInterval, 5);
    EXPECT_EQ(app.EnAutoReadParam, 0);
    EXPECT_EQ(app.TrendPos, 0);
    EXPECT_EQ(app.DeviceType, 7);
    EXPECT_EQ(QString::fromStdString(app.DatRecFile), QString::fromUtf8("/data/Büro – März.TRec"));
}

TEST(AppSettings, TheStoredWindowSizeIsHeldToTheScreen) {
    const QSize screen(1280, 870);
    struct Case {
        int cx, cy;
        QSize available;
        QSize size;
    };
    // Each row gives the stored width and height, the space available and the size expected. Width
    // and height are held separately: 3000 x 500 on 1280 x 870 loses only width and gives 1280 x
    // 500, while 50 x 20 is raised to 200 x 150. The smallest int is written as a subtraction
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {1000, 700, screen, {1000, 700}},
        {2147483647, 2147483647, screen, screen},
        {-1, -2147483647 - 1, screen, {1000, 700}},  // no size: the default
        {0, 0, screen, {1000, 700}},
        {50, 20, screen, {200, 150}},
        {3000, 500, screen, {1280, 500}},
        {1000, 700, QSize(640, 480), {640, 480}},
        {2147483647, 100, QSize(), {2147483647, 150}},  // no screen known: nothing to hold to
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredWindowSize(c.cx, c.cy, c.available), c.size)
            << c.cx << "x" << c.cy << " on " << c.available.width() << "x" << c.available.height();
    }
}

TEST(AppSettings, MaxNIsRaisedTo14400AndWrittenBackRaised) {
    struct Case {
        QVariant stored;
        int read;
    };
    // The rows sit on both sides of the limit: 14399 is raised, 14400 stays. The invalid QVariant
    // stands for a key that was not stored, which gives the default 432000 and not the minimum.
    const Case cases[] = {{100, 14400},   {14399, 14400}, {14400, 14400},
                          {20000, 20000}, {-5, 14400},    {QVariant(), 432000}};
    for (const Case& c : cases) {
        // A new store for each case, so the value saved by the previous one cannot be read by
        // mistake.
        PrivateSettings where;
        if (c.stored.isValid())
            Ini(where)->setValue("RECORD/MaxN", c.stored);
        AppState app;
        LoadSettings(*OpenAppSettings(), app);
        EXPECT_EQ(app.MaxN, c.read) << c.stored.toString().toStdString();
        SaveSettings(*OpenAppSettings(), app);
        // Reads the raw key: a stored 100 must now be 14400 in the file, not only in memory.
        EXPECT_EQ(Ini(where)->value("RECORD/MaxN").toInt(), c.read);
    }
}

TEST(AppSettings, ApplicationLookIsWrittenUnderTheApplicationKey) {
    PrivateSettings where;
    WriteApplicationLook(*OpenAppSettings(), 213);
    // The key has no section prefix, unlike the others.
    EXPECT_EQ(Ini(where)->value("ApplicationLook").toInt(), 213);
}

TEST(RecentFiles, KeepsEightNewestFirstWithoutDuplicatesAndSurvivesARestart) {
    PrivateSettings where;
    QTemporaryDir dir;
    RecentFileList list;
    for (int i = 1; i <= 10; ++i)
        list.Add(dir.filePath(QStringLiteral("r%1.TRec").arg(i)));
    // After ten additions the list holds r10 down to r3. Adding r5 again gives r5, r10, r9, r8,
    // r7, r6, r4, r3, so the size stays eight and nothing drops off the end.
    list.Add(dir.filePath("r5.TRec"));  // moves up instead of appearing twice
    ASSERT_EQ(list.Size(), 8);
    EXPECT_EQ(QFileInfo(list.At(0)).fileName(), "r5.TRec");
    EXPECT_EQ(QFileInfo(list.At(1)).fileName(), "r10.TRec");
    EXPECT_EQ(QFileInfo(list.At(6)).fileName(), "r4.TRec");
    EXPECT_EQ(QFileInfo(list.At(7)).fileName(), "r3.TRec");
    EXPECT_TRUE(QFileInfo(list.At(0)).isAbsolute());
    // Takes out r10, which leaves seven entries for the stored list below.
    list.Remove(1);
    list.Remove(42);  // out of range: nothing
    EXPECT_EQ(list.Size(), 7);
    EXPECT_EQ(list.At(42), "");

    list.WriteList(*OpenAppSettings());
    RecentFileList again;
    again.ReadList(*OpenAppSettings());
    EXPECT_EQ(again.Entries(), list.Entries());
    // The same application key, in the framework's own section.
    EXPECT_EQ(Ini(where)->value("Recent File List/File1").toString(), list.At(0));
    // Numbering starts at File1, so seven entries end at File7.
    EXPECT_FALSE(Ini(where)->contains("Recent File List/File8"));
}

TEST(RecFolder, BesideTheProgramWhenItCanBeWrittenElseInTheDocuments) {
    QTemporaryDir program;
    QTemporaryDir documents;
    const QString beside = ChooseRecFolder(program.path(), documents.path());
    EXPECT_EQ(beside, QDir::toNativeSeparators(program.filePath("REC")));
    // Choosing the folder also creates it, so a recording can be written there at once.
    EXPECT_TRUE(QFileInfo(beside).isDir());
    // An existing folder is kept as it is.
    EXPECT_EQ(ChooseRecFolder(program.path(), documents.path()), beside);

    // A program folder where REC cannot be made (a file of that name is in the way).
    QTemporaryDir blocked;
    // A plain file named REC stops the folder from being made even for a user whom permissions
    // would not stop.
    QFile in_the_way(blocked.filePath("REC"));
    // An ASSERT, because without the file REC could be created and the fallback would not be
    // tested.
    ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
    in_the_way.close();
    const QString fallback = ChooseRecFolder(blocked.path(), documents.path());
    EXPECT_EQ(fallback, QDir::toNativeSeparators(documents.filePath("Tessaro/REC")));
    EXPECT_TRUE(QFileInfo(fallback).isDir());

    // A program folder that does not exist at all.
    EXPECT_EQ(ChooseRecFolder(program.filePath("gone/deeper"), documents.path()), fallback);
}

// An installed program never writes recordings into its own folder, writable or not.
TEST(RecFolder, AnInstalledProgramKeepsItsRecordingsInTheDocuments) {
    QTemporaryDir root;
    QTemporaryDir documents;
    const QString fallback = QDir::toNativeSeparators(documents.filePath("Tessaro/REC"));
    ASSERT_TRUE(QDir(root.path()).mkpath("usr/bin"));
    ASSERT_TRUE(QDir(root.path()).mkpath("opt/tessaro/libexec"));
    ASSERT_TRUE(QDir(root.path()).mkpath("opt/tessaro/share/tessaro"));
    ASSERT_TRUE(QDir(root.path()).mkpath("portable/tessaro"));
    // usr/bin is recognised with no share/tessaro made beside it in this tree, and by the end of
    // its path, since it lies under a temporary root.
    const struct {
        const char* folder;
        bool installed;
    } cases[] = {
        {"usr/bin", true},
        {"opt/tessaro/libexec", true},  // beside share/tessaro
        {"portable/tessaro", false},
    };
    for (const auto& c : cases) {
        // Names the folder in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.folder);
        const QString folder = root.filePath(c.folder);
        EXPECT_EQ(IsInstalledProgramFolder(folder), c.installed);
        const QString chosen = ChooseRecFolder(folder, documents.path());
        if (c.installed) {
            EXPECT_EQ(chosen, fallback);
            // Choosing the documents must not leave an empty REC behind in the program folder.
            EXPECT_FALSE(QFileInfo(QDir(folder).filePath("REC")).exists());
        } else {
            EXPECT_EQ(chosen, QDir::toNativeSeparators(QDir(folder).filePath("REC")));
        }
    }
}

TEST(VireoApp, StartsWithStoredSizeAndWritesTheClosedWindowsSizeAtExit) {
    PrivateSettings where;
    {
        const auto ini = Ini(where);
        ini->setValue("WINSIZE/Cx", 720);
        ini->setValue("WINSIZE/Cy", 540);
        ini->setValue("READPARAM/DevType", 6);
    }
    QTemporaryDir program;
    QTemporaryDir documents;
    test::ScriptedPrompter prompter;
    // One clock drives both the simulated meters and the application. It and the prompter are
    // declared outside the inner scope because they must outlive the first run and serve the
    // second.
    ManualClock clock;
    // Kept outside the scope because the frame is gone when the stored size is compared.
    QSize outer;
    {
        CVireoApp app(program.path(), documents.path());
        CommandLine line;
        ASSERT_TRUE(app.InitInstance(
            line, sim::MakeSimulatedMeters(sim::SimMeterSet::Light, {}, &clock), clock, prompter));
        CMainFrame* frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);
        // Delivers the pending window events before the geometry is read.
        QCoreApplication::processEvents();
        // The stored size is the window's outer size, frame included (within the offscreen
        // platform's 800 x 600 screen, which the window is held to).
        EXPECT_EQ(frame->frameGeometry().size(), QSize(720, 540));
        EXPECT_EQ(app.State().DeviceType, 7);
        EXPECT_EQ(QString::fromStdString(app.State().RecFolder),
                  QDir::toNativeSeparators(program.filePath("REC")));
        EXPECT_NE(frame->MeterView(), nullptr);  // the Meter view opens at start
        EXPECT_EQ(frame->RecordView(), nullptr);

        // resize sets the size without the window frame, while the stored size includes it; so the
        // expected value is read back from frameGeometry and not taken as 777 x 555.
        frame->resize(777, 555);
        outer = frame->frameGeometry().size();
        // Queued before close, so that a question asked while closing gets a yes without a user.
        prompter.answers = {true};
        EXPECT_TRUE(frame->close());
        // Called after the window has closed, so the size written has to be the one the closed
        // window had.
        app.ExitInstance();
    }
    EXPECT_EQ(Ini(where)->value("WINSIZE/Cx").toInt(), outer.width());
    EXPECT_EQ(Ini(where)->value("WINSIZE/Cy").toInt(), outer.height());

    // The next run starts with that size.
    CVireoApp next(program.path(), documents.path());
    ASSERT_TRUE(next.InitInstance(CommandLine{},
                                  sim::MakeSimulatedMeters(sim::SimMeterSet::Light, {}, &clock),
                                  clock, prompter));
    QCoreApplication::processEvents();
    // Differs from the 720 x 540 planted at the start, so a match shows that the second run read
    // what the first one saved.
    EXPECT_EQ(next.MainFrame()->frameGeometry().size(), outer);
}

// A settings file the program cannot safely read: a FIFO (which would hold the program before its
// window opens), a folder, or a file far beyond any settings' size. The window opens with the
// defaults, says why, and leaves the file as it was at exit.
TEST(VireoApp, OpensWithTheDefaultsBesideASettingsFileItCannotReadAndLeavesTheFileAlone) {
    namespace fs = std::filesystem;
    enum class Kind { Fifo, Folder, Huge, JustTooLarge };
    const struct {
        const char* what;
        Kind kind;
        bool organisationFile;  // the organisation's file rather than the application's
        const char* says;
    } cases[] = {
        {"a FIFO", Kind::Fifo, false, "is not a regular file"},
        {"a FIFO as the organisation's file", Kind::Fifo, true, "is not a regular file"},
        {"a folder", Kind::Folder, false, "is not a regular file"},
        {"200 MB", Kind::Huge, false, "holds 209715200 bytes"},
        {"one byte more than the limit", Kind::JustTooLarge, false, "holds 1048577 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateSettings where;
        const QString name = c.organisationFile
                                 ? QDir(where.Path()).filePath("Calbrin/RXB_ENU.conf")
                                 : where.FilePath();
        ASSERT_TRUE(QDir().mkpath(QDir(where.Path()).filePath("Calbrin/RXB_ENU")));
        const fs::path file = name.toStdString();
        std::optional<test::FifoWatchdog> fifo;
        switch (c.kind) {
            case Kind::Fifo:
                fifo.emplace(file);
                ASSERT_TRUE(fifo->Made());
                break;
            case Kind::Folder:
                fs::create_directory(file);
                break;
            case Kind::Huge:
            case Kind::JustTooLarge: {
                std::ofstream(file) << "[WINSIZE]\nCx=720\n";
                fs::resize_file(file, c.kind == Kind::Huge ? 200u << 20 : kMostSettingsBytes + 1);
                break;
            }
        }
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);

        QTemporaryDir program;
        QTemporaryDir documents;
        test::ScriptedPrompter prompter;
        ManualClock clock;
        {
            CVireoApp app(program.path(), documents.path());
            ASSERT_TRUE(app.InitInstance(
                CommandLine{}, sim::MakeSimulatedMeters(sim::SimMeterSet::Light, {}, &clock), clock,
                prompter));
            ASSERT_NE(app.MainFrame(), nullptr);
            EXPECT_TRUE(app.MainFrame()->isVisible());
            EXPECT_EQ(app.State().Cx, 1000);
            EXPECT_EQ(app.State().Cy, 700);
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
            const QString& text = prompter.messages[0].text;
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
            EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
            EXPECT_TRUE(text.contains("default settings")) << text.toStdString();

            // Neither a new look nor the end of the run writes over the file.
            app.MainFrame()->SendCommand(CommandId::LookOffice2007Black);
            prompter.answers = {true};
            EXPECT_TRUE(app.MainFrame()->close());
            app.ExitInstance();
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (fifo) {
            EXPECT_FALSE(fifo->Fired()) << "the program waited on the FIFO";
        }
        if (c.kind == Kind::Folder)
            fs::remove(file);
    }
}

TEST(AppSettings, TheFilesCheckedAreTheOnesTheStoreReads) {
    PrivateSettings where;
    const QStringList files = AppSettingsFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], where.FilePath());
    EXPECT_EQ(files[0], QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                  QStringLiteral("Calbrin/RXB_ENU"),
                                  QStringLiteral("Tessaro Communication Tool"))
                            .fileName());
    EXPECT_EQ(files[1], QDir(where.Path()).filePath("Calbrin/RXB_ENU.conf"));
    // A file within the limit is read as ever.
    {
        const auto ini = Ini(where);
        ini->setValue("WINSIZE/Cx", 720);
    }
    EXPECT_EQ(AppSettingsProblem(), QString());
    AppState app;
    const auto settings = OpenAppSettings();
    ASSERT_NE(settings, nullptr);
    LoadSettings(*settings, app);
    EXPECT_EQ(app.Cx, 720);
}

}  // namespace
}  // namespace tessaro
