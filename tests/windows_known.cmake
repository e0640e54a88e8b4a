# Tests of the Windows build that check behaviour only the POSIX build has, or that measure
# text on the offscreen platform, which has no fonts on Windows. Each gets the label
# "windows-known" and a label of its reason; the Windows test run leaves out "windows-known".
# ctest includes this after the discovered tests (TEST_INCLUDE_FILES of each test folder).

# zone-names: TZ with IANA zone names and POSIX rules: the Windows C library knows neither; Windows zones come from the system settings
set_tests_properties(
    [=[SampleTimes.GapTimeIsReadAsTheSystemDoes]=]
    [=[DeviceTime.LocalWallClockNotUtc]=]
    [=[DeviceTime.ZeroMeansNoTime]=]
    [=[DeviceTime.DaylightSavingDecidedByTheSystem]=]
    [=[chart.Zones/LateTimeTest.LabelsAndReadoutShowTheRealDate/Berlin2040  # GetParam() = Berlin2040]=]
    [=[chart.Zones/LateTimeTest.LabelsAndReadoutShowTheRealDate/NewYork2038  # GetParam() = NewYork2038]=]
    PROPERTIES LABELS "windows-known;zone-names")

# sysfs: hidraw nodes in sysfs: Linux only (Windows opens HID devices without access rights to check)
set_tests_properties(
    [=[HidrawAccess.FindsTheMetersNodesAndThoseThatCannotBeOpened]=]
    PROPERTIES LABELS "windows-known;sysfs")

# offscreen-fonts: text measured on the offscreen platform, which has no fonts on Windows (layouts and text positions)
set_tests_properties(
    [=[chart.SettersTest.XAxisDecimalsAreClampedToFive]=]
    [=[chart.RenderTest.XTicksFallOnTheirColumnsWithADottedGrid]=]
    [=[chart.RenderTest.TimeLabelsBeyondTheLastPointAreEmpty]=]
    [=[chart.RenderTest.CrowdedTimeLabelsKeepOnlyTheFirstAndTheLast]=]
    [=[chart.RenderTest.TwoLineLabelsPutTheTimeAboveTheDate]=]
    [=[chart.InteractionTest.CrosshairDrawnTwiceLeavesTheImageUnchanged]=]
    [=[chart.TextRatioTest.IsDrawnAtTheDeviceResolution]=]
    [=[render.Scales/TrendPictureScale.LinesAreDrawnAtTheDevicesResolutionNotEnlarged/16-byte object <00-00 00-00 00-00 09-40 00-00 00-00 02-00 00-00>]=]
    [=[dialogs.WaitInfoFixture.EightyOnePixelClientAreaPlacesGradientLinesAndRules]=]
    [=[meter_view.MeterView.LayoutStacksTheListsAndGivesThePanelTheRest]=]
    [=[meter_view.PanelDrawing.SoundCaptionsSitAtTheirPlaces]=]
    [=[meter_view.PanelDrawing.RecordCountSitsInTheBottomRightCorner]=]
    [=[record_view.DataViewTest.ListsBesideEachOtherShowTheirColumnsWhole]=]
    [=[record_view.Sizes/DataViewSmallTest.PanesShareTheRestAndTheChartKeepsItsLeastSize/ina640x480windowHorizontal  # GetParam() = 24-byte object <68-34 13-40 01-00 00-00 7C-02 00-00 74-01 00-00 00-00 00-00 00-00 00-00>]=]
    [=[record_view.Sizes/DataViewSmallTest.PanesShareTheRestAndTheChartKeepsItsLeastSize/640x480Horizontal  # GetParam() = 24-byte object <9A-34 13-40 01-00 00-00 80-02 00-00 E0-01 00-00 00-00 00-00 00-00 00-00>]=]
    [=[app.SelectDeviceDialog.LaysOutItsFormWithEveryTextShown]=]
    PROPERTIES LABELS "windows-known;offscreen-fonts")

# msvcrt-printf: compares Qt number texts with the C library printf, whose %g differs in msvcrt
set_tests_properties(
    [=[chart.NumberTextTest.MatchesCLocalePrintf]=]
    PROPERTIES LABELS "windows-known;msvcrt-printf")

# no-svg: SVG pictures: the Windows build has no Qt SVG module (its Debian source cannot be fetched)
set_tests_properties(
    [=[render.Formats/TrendFiles.WrittenAndReadable/4-byte object <02-00 00-00>]=]
    PROPERTIES LABELS "windows-known;no-svg")

# posix-paths: POSIX paths ("/" separators, byte file names not UTF-8) in the expected texts and names
set_tests_properties(
    [=[record_view.DataViewPicturesTest.SaveTrendAsProposesAPictureOfTheRecordsName]=]
    [=[record_view.DataViewPicturesTest.SaveTrendAsWritesTheTypeOfTheNameOrOfTheFilterPicked]=]
    [=[record_view.DataViewExportTest.ProposesTheRecordsNameInTheRecordFolder]=]
    [=[record_view.DataViewExportTest.FileTitles]=]
    [=[record_view.DataViewExportTest.AnEmptyBrowseExportsTheParametersAndTheHeader]=]
    [=[record_view.DataViewExportTest.TheChosenTypeDecidesWhenTheNameHasNoKnownExtension]=]
    [=[record_view.DataViewExportTest.ACompletedNameAsksBeforeReplacingAFile]=]
    [=[record_view.DataViewExportTest.ANameWithBlanksAroundItAsksBeforeReplacingTheTrimmedOne]=]
    [=[record_view.DataViewExportTest.ARecordFileNameThatIsNotUtf8GivesAnExportOfTheSameBytes]=]
    [=[record_view.DataViewExportTest.AFailedExportSaysSo]=]
    [=[record_view.DataViewExportTest.ANewRecordingProposesAFreshName]=]
    [=[app.FrameTest.OpenShowsTheFileInTheRecordViewAndRemembersIt]=]
    [=[app.FrameTest.DropOpensOnlyTheFirstFileWhateverTheCaseOfItsExtension]=]
    [=[app.FrameTest.RecentFileThatIsGoneIsReportedAndTakenOffTheList]=]
    [=[app.FrameTest.CommandLineFileOpensByItsContent]=]
    [=[app.FrameTest.SaveAsProposesUntitledInTheRecordFolderAndRemembersTheFile]=]
    [=[app.FrameTest.FailedSaveKeepsTheRecordFilePathAndTheOldFile]=]
    [=[app.CommandLineFile.IsOpenedAtStartAndAddedToTheRecentFiles]=]
    [=[app.OddNameTest.TheCommandLineOpensItAndRemembersIt]=]
    [=[app.OddNameTest.ARelativeCommandLineNameIsMadeAbsoluteWithItsBytes]=]
    [=[app.OddNameTest.OpenAndDropOpenIt]=]
    [=[app.OddNameTest.AMissingFileIsReportedWithTheNameAsAPersonReadsIt]=]
    [=[app.OddNameTest.RecentFilesAndTheLastFileSurviveTheSettings]=]
    [=[app.OddNameTest.SaveAsWritesTheNameGivenAndAsksBeforeReplacingItsCompletion]=]
    PROPERTIES LABELS "windows-known;posix-paths")

# ini-settings: settings as an INI file under XDG_CONFIG_HOME: on Windows they are in the registry (app_settings_win_test.cpp checks that)
set_tests_properties(
    [=[app.FrameTest.LookStartsAt215IsWrittenAndCheckedAndEveryLookApplies]=]
    [=[app.AppSettings.FirstRunGivesTheDefaultsAndExitWritesEveryValue]=]
    [=[app.AppSettings.StoredValuesAreReadBackAndBadOnesFallBackToDefaults]=]
    [=[app.AppSettings.MaxNIsRaisedTo14400AndWrittenBackRaised]=]
    [=[app.AppSettings.ApplicationLookIsWrittenUnderTheApplicationKey]=]
    [=[app.RecentFiles.KeepsEightNewestFirstWithoutDuplicatesAndSurvivesARestart]=]
    [=[app.VireoApp.StartsWithStoredSizeAndWritesTheClosedWindowsSizeAtExit]=]
    PROPERTIES LABELS "windows-known;ini-settings")

# shell-scripts: shell scripts that start the .exe directly instead of through Wine
set_tests_properties(
    [=[app.window_manager]=]
    [=[app.no_display_help]=]
    [=[app.no_display_version]=]
    PROPERTIES LABELS "windows-known;shell-scripts")
# posix-layout: an installed program is one in a bin folder or beside ../share/tessaro; on
# Windows the uninstaller beside it decides (program_folder_win.cpp)
set_tests_properties(
    [=[app.RecFolder.AnInstalledProgramKeepsItsRecordingsInTheDocuments]=]
    PROPERTIES LABELS "windows-known;posix-layout")

# zone-names (survey periods and days): TZ with IANA zone names, as above
set_tests_properties(
    [=[PeriodsOnTheClock.DaysOnChangeDaysLastAsLongAsTheClockSays]=]
    [=[PeriodsOnTheClock.HalfHourDaylightSavingShortensTheHourItSkipsInto]=]
    [=[SurveyDays.TheNightTheClocksGoBackIsNineHoursLong]=]
    [=[DeviceTime.TimesAroundTheChangesReadTheSameWhateverCameBefore]=]
    PROPERTIES LABELS "windows-known;zone-names")

# native-dialogs: the print dialog on Windows is the system's own, not a Qt dialog a test can answer
set_tests_properties(
    [=[app.ReportCommandsTest.PrintAsksTheTemplateBeforeThePrinter]=]
    PROPERTIES LABELS "windows-known;native-dialogs")

# symlinks: the test makes a symbolic link, which Wine cannot and Windows allows only with a privilege
set_tests_properties(
    [=[CliFileTest.BadRecordFiles]=]
    PROPERTIES LABELS "windows-known;symlinks")

# posix-paths (byte file names that are not UTF-8, as above)
set_tests_properties(
    [=[widgets.SaveFileDialogTest.TheProposedNameIsSavedWithItsBytesAfterAskingAboutThatFile]=]
    [=[widgets.SaveFileDialogTest.SayingNoToReplacingTheRealFileCancels]=]
    [=[widgets.SaveFileDialogTest.NamesThatAreNotThereAreSavedWithoutAQuestion]=]
    [=[widgets.SaveFileDialogTest.ANameThatHoldsTheTextOfAnEscapeIsTakenAsItStands]=]
    PROPERTIES LABELS "windows-known;posix-paths")

# offscreen-fonts (layouts that depend on measured text, as above)
set_tests_properties(
    [=[meter_view.MeterView.NarrowViewsStackThePanelAndTheListsAndShowTheReading]=]
    [=[record_view.DataViewTest.PanesFollowTheListAndTrendChoices]=]
    [=[app.LiveTrendFrameTest.TheTrendTakesTheFreeAreaAndFoldsAwayWhenStacked]=]
    PROPERTIES LABELS "windows-known;offscreen-fonts")
