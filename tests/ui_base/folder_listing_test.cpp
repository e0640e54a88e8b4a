// Folders read as bytes: the open dialog's listing, its filters and its order.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui_base/file_names.h"
#include "ui_base/folder_listing.h"

namespace tessaro {
namespace {

// A temporary folder filled with entries given by their bytes.
class Folder {
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }
    // QTemporaryDir's own removal lists through Qt, which skips names that are not UTF-8.
    ~Folder() {
        // With an error code remove_all reports failure without throwing, which would end the
        // program from a destructor.
        std::error_code error;
        std::filesystem::remove_all(Bytes().toStdString(), error);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The folder's path in the form the file system uses, so names with stray bytes can be
    // appended without passing through QString.
    [[nodiscard]] QByteArray Bytes() const { return QFile::encodeName(dir_.path()); }
    [[nodiscard]] QString Name() const { return DecodeFileName(Bytes()); }
    void File(const QByteArray& name) const {
        // The temporary stream closes at the end of the statement, so the file is on disk with one
        // byte when File returns.
        std::ofstream(std::filesystem::path((Bytes() + '/' + name).toStdString())) << "x";
    }
    void Sub(const QByteArray& name) const {
        std::filesystem::create_directory(
            std::filesystem::path((Bytes() + '/' + name).toStdString()));
    }

private:
    QTemporaryDir dir_;
};

// Turns names back into bytes and keeps the listing's order, so one comparison checks order, kind
// and exact names.
std::vector<std::pair<QByteArray, bool>> BytesOf(const FolderListing& listing) {
    std::vector<std::pair<QByteArray, bool>> entries;
    for (const FolderEntry& entry : listing.entries)
        entries.emplace_back(EncodeFileName(entry.name), entry.isFolder);
    return entries;
}

TEST(FolderListing, ListsFoldersFirstThenMatchingFilesSortedWithTheirExactBytes) {
    const Folder folder;
    // Of these eight files three should pass the filter: "TRec" lacks the dot, "notes.txt" and
    // "b\xFF" have other endings, and ".hidden.TRec" matches but is hidden.
    for (const QByteArray& name :
         {QByteArray("run 10.TRec"), QByteArray("run 2.TRec"), QByteArray("caf\xE9.TRec"),
          QByteArray("Alpha.trec"), QByteArray("notes.txt"), QByteArray(".hidden.TRec"),
          QByteArray("TRec"), QByteArray("b\xFF")})
        folder.File(name);
    for (const QByteArray& name :
         {QByteArray("zeta"), QByteArray("d\xFF\xFE"), QByteArray("Beta"), QByteArray(".git")})
        folder.Sub(name);
    // A link to a folder must be listed as a folder, under its own name.
    std::filesystem::create_directory_symlink((folder.Bytes() + "/zeta").toStdString(),
                                              (folder.Bytes() + "/link").toStdString());

    const FolderListing listing = ListFolder(folder.Name(), {QStringLiteral("*.TRec")});
    ASSERT_EQ(listing.outcome, FolderListing::Outcome::Listed);
    // Folders appear although the pattern does not match them. "run 2" comes before "run 10"
    // because digits compare as numbers; plain character order would put "run 10" first.
    const std::vector<std::pair<QByteArray, bool>> expected = {
        {"Beta", true},        {"d\xFF\xFE", true},   {"link", true},
        {"zeta", true},        {"Alpha.trec", false}, {"caf\xE9.TRec", false},
        {"run 2.TRec", false}, {"run 10.TRec", false}};
    EXPECT_EQ(BytesOf(listing), expected);

    // No patterns: every file that is not hidden.
    const FolderListing all = ListFolder(folder.Name(), {});
    // Seven files (eight less the hidden one) and four folders (zeta, d\xFF\xFE, Beta and the
    // link, without .git) make 11.
    EXPECT_EQ(all.entries.size(), 11u);
}

TEST(FolderListing, FiltersGiveTheirPatterns) {
    // Patterns are taken from the parentheses and split at spaces, with a double space adding no
    // empty pattern. "(*)" gives an empty list just as a filter without parentheses does, and
    // ListFolder takes an empty list as no restriction.
    const struct {
        const char* filter;
        QStringList patterns;
    } cases[] = {
        {"Record File (*.TRec)", {QStringLiteral("*.TRec")}},
        {"Record File(*.TRec)", {QStringLiteral("*.TRec")}},
        {"Pictures (*.png  *.jpg)", {QStringLiteral("*.png"), QStringLiteral("*.jpg")}},
        {"All files (*)", {}},
        {"", {}},
        {"Anything", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternsOfFilter(QString::fromUtf8(c.filter)), c.patterns) << c.filter;
}

TEST(FolderListing, PatternsMatchWholeNamesWhateverTheirCaseAndBytes) {
    const QStringList record = {QStringLiteral("*.TRec")};
    EXPECT_TRUE(NameMatchesPatterns(DecodeFileName("caf\xE9.trec"), record));
    EXPECT_FALSE(NameMatchesPatterns(QStringLiteral("a.TRec.bak"), record));
    // The dot in the pattern is a literal character, so a name that merely ends in the same
    // letters fails.
    EXPECT_FALSE(NameMatchesPatterns(QStringLiteral("aTRec"), record));
    EXPECT_TRUE(NameMatchesPatterns(QStringLiteral("x"), {}));
    // A question mark stands for one character, here the 1.
    EXPECT_TRUE(NameMatchesPatterns(QStringLiteral("r1.csv"), {QStringLiteral("r?.csv")}));
}

TEST(FolderListing, AFolderThatCannotBeReadSaysWhy) {
    const Folder folder;
    const FolderListing missing = ListFolder(folder.Name() + QStringLiteral("/none"), {});
    EXPECT_EQ(missing.outcome, FolderListing::Outcome::CannotRead);
    EXPECT_FALSE(missing.error.isEmpty());

    // Permission bits do not stop root from reading, so the locked case could not fail as
    // expected; the missing folder has been checked by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    folder.Sub("locked");
    const std::filesystem::path locked((folder.Bytes() + "/locked").toStdString());
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const FolderListing listing = ListFolder(folder.Name() + QStringLiteral("/locked"), {});
    // Access is given back before the checks, so the clean-up in ~Folder can open the folder
    // again.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(listing.outcome, FolderListing::Outcome::CannotRead);
    // The first letter is left out so that either capitalisation of the system's message matches.
    EXPECT_TRUE(listing.error.contains(QStringLiteral("ermission"))) << listing.error.toStdString();
}

}  // namespace
}  // namespace tessaro
