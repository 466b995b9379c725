#include "ProgramFolderFixture.h"
#include "billing/ContractRecord.h"
#include "billing/ContractStore.h"
#include "billing/frmShowContract.h"
#include "core/Database.h"

#include <QDir>
#include <QFile>

namespace {

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(ContractStoreRules, APictureIsStoredAsJpgAWordDocumentAsDocAndNothingElseIsStored) {
    const struct {
        const char* source;
        const char* suffix; // empty: not filed
    } cases[] = {
        {"/scans/a.jpg", ".jpg"},   {"/scans/a.JPG", ".jpg"},  {"/scans/a.Jpg", ".jpg"},
        {"/scans/图片jpg", ".jpg"}, {"/scans/a.doc", ".doc"},  {"/scans/a.DOC", ".doc"},
        {"/scans/a.docx", ".doc"},  {"/scans/a.DocX", ".doc"}, {"/scans/a.jpeg", ""},
        {"/scans/a.png", ""},       {"/scans/a.PNG", ""},      {"/scans/a", ""},
        {"/scans/x.jpg.pdf", ""},   {"/scans/adoc", ""},       {"/scans/a.docm", ""},
        {"/scans/a.doc.exe", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContractStore::StoredSuffix(qs(c.source)), qs(c.suffix)) << c.source;
        if (*c.suffix) {
            EXPECT_EQ(QFileInfo(ContractStore::StoredPath(qs("A1"), qs(c.source))).fileName(),
                      qs("A1") + qs(c.suffix))
                << c.source;
        }
    }
}

TEST(ContractStoreRules, ANumberIsOneToEightAsciiLettersAndDigits) {
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"A", true},     {"abc12345", true}, {"Z9z9", true}, {"", false},    {"abc123456", false},
        {"../x", false}, {"a/b", false},     {"a.b", false}, {"a b", false}, {"合同1", false},
        {"１２", false}, {"a\\b", false},    {"..", false},  {"-1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContractStore::IsValidNumber(qs(c.number)), c.valid) << c.number;
}

TEST(ContractStoreRules, OnlyALowerCaseJpgOpensInTheViewer) {
    EXPECT_TRUE(ContractStore::OpensInViewer(qs("/p/Contracts/A1.jpg")));
    EXPECT_FALSE(ContractStore::OpensInViewer(qs("/p/Contracts/A1.JPG")));
    EXPECT_FALSE(ContractStore::OpensInViewer(qs("/p/Contracts/A1.doc")));
    EXPECT_FALSE(ContractStore::OpensInViewer(qs("/p/Contracts/A1.jpeg")));
}

// The limits: the window no higher than the screen less 800 (the picture 500 less than the window) and
// no wider than the screen (the picture 120 less). A picture beyond one shrinks on both sides by the
// same factor, the smaller one when it is beyond both, so that it keeps its proportions.
TEST(ContractStoreRules, ViewerSizeRule) {
    // Twips; the screen of 1024 x 768 pixels is 15360 x 11520 twips.
    const QSize screen(15360, 11520);
    const struct {
        QSize picture;
        QSize window;
        QSize shown;
    } cases[] = {
        {{3000, 2000}, {3120, 2500}, {3000, 2000}},       // fits: natural size
        {{3000, 10720}, {3120, 11220}, {3000, 10720}},    // exactly the screen less 800 with the window
        {{3000, 10721}, {2980, 10720}, {2860, 10220}},    // taller: both sides shrink
        {{15360, 2000}, {15480, 2500}, {15360, 2000}},    // as wide as the screen: unchanged
        {{15361, 2000}, {15360, 2484}, {15240, 1984}},    // wider: the screen's width
        {{30000, 30000}, {10340, 10720}, {10220, 10220}}, // both: the height limits
        {{18000, 25500}, {7334, 10720}, {7214, 10220}},   // a portrait A4 scan of 1200 x 1700 pixels
        {{45000, 7500}, {15360, 3040}, {15240, 2540}},    // a wide strip: the width limits
    };
    for (const auto& c : cases) {
        const auto l = frmShowContract::SizeRule(c.picture, screen);
        EXPECT_EQ(l.window, c.window) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(l.picture, c.shown) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(ContractSearch, StatementsFromTheTwoBoxes) {
    EXPECT_FALSE(ContractRecord::Search(qs(""), qs("")));
    EXPECT_FALSE(ContractRecord::Search(qs("  "), qs(" \t")));
    const auto number = ContractRecord::Search(qs(" A1 "), qs(""));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->values, QVariantList{qs("A1")});
    const auto name = ContractRecord::Search(qs(""), qs(" 50%_公司 "));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->values, QVariantList{qs("%50\\%\\_公司%")});
    const auto both = ContractRecord::Search(qs("A1"), qs("甲"));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->values, (QVariantList{qs("A1"), qs("%甲%")}));
}

// The folder checks against a real program folder.
class ContractFolder : public ProgramFolderFixture {
protected:
    QString contracts() const { return file(qs("Contracts")); }
};

TEST_F(ContractFolder, InsideMeansInsideOnceLinksAndDotsAreResolved) {
    EXPECT_FALSE(ContractStore::IsInsideFolder(contracts() + qs("/A1.jpg"))) << "no folder yet";
    ContractStore::EnsureFolder();
    ASSERT_TRUE(QFileInfo(contracts()).isDir());
    writeFile(qs("outside.jpg"), "x");
    writeFile(qs("Contracts/A1.jpg"), "x");
    ASSERT_TRUE(QFile::link(file(qs("outside.jpg")), contracts() + qs("/L1.jpg")));
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {contracts() + qs("/A1.jpg"), true},
        {contracts() + qs("/B2.jpg"), true}, // not there yet
        {contracts() + qs("/../outside.jpg"), false},
        {file(qs("outside.jpg")), false},
        {contracts() + qs("/L1.jpg"), false}, // a link out of the folder
        {contracts(), false},
        {QString(), false},
        {qs("/etc/passwd"), false},
        {contracts() + qs("/none/B2.jpg"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContractStore::IsInsideFolder(c.path), c.inside) << c.path.toStdString();
}

TEST_F(ContractFolder, AFolderOfAnotherLetterCaseIsTheContractsFolder) {
    ASSERT_TRUE(QDir().mkpath(file(qs("contracts"))));
    EXPECT_EQ(ContractStore::FolderPath(), file(qs("contracts")));
    EXPECT_TRUE(ContractStore::IsInsideFolder(file(qs("contracts/A1.doc"))));
}

TEST_F(ContractFolder, RemovingACopyKeepsWhatLiesOutside) {
    ContractStore::EnsureFolder();
    writeFile(qs("outside.doc"), "keep");
    writeFile(qs("Contracts/A1.doc"), "go");
    EXPECT_EQ(ContractStore::RemoveCopy(contracts() + qs("/../outside.doc")),
              ContractStore::RemoveResult::Outside);
    EXPECT_TRUE(QFileInfo::exists(file(qs("outside.doc"))));
    EXPECT_EQ(ContractStore::RemoveCopy(contracts() + qs("/A1.doc")), ContractStore::RemoveResult::Removed);
    EXPECT_FALSE(QFileInfo::exists(contracts() + qs("/A1.doc")));
    EXPECT_EQ(ContractStore::RemoveCopy(contracts() + qs("/A1.doc")), ContractStore::RemoveResult::Missing);
}

TEST_F(ContractFolder, AStagedCopyLeavesNothingUnlessItIsMovedOrKept) {
    ContractStore::EnsureFolder();
    writeFile(qs("scan.jpg"), "picture");
    const QString destination = contracts() + qs("/A1.jpg");
    const auto files = [&] { return QDir(contracts()).entryList(QDir::Files | QDir::Hidden); };
    {
        ContractStore::StagedCopy copy(file(qs("scan.jpg")), destination);
        EXPECT_EQ(files(), QStringList{qs(".staged-A1.jpg")});
    }
    EXPECT_TRUE(files().isEmpty());
    {
        ContractStore::StagedCopy copy(file(qs("scan.jpg")), destination);
        copy.keep();
    }
    EXPECT_EQ(files(), QStringList{qs(".staged-A1.jpg")});
    {
        // A copy left before is replaced, even read-only.
        writeFile(qs("new.jpg"), "new picture");
        ContractStore::StagedCopy copy(file(qs("new.jpg")), destination);
        copy.moveTo();
    }
    EXPECT_EQ(files(), QStringList{qs("A1.jpg")});
    QFile moved(destination);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("new picture"));
    EXPECT_FALSE(QFile::permissions(destination) &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));

    EXPECT_THROW(ContractStore::StagedCopy(file(qs("missing.jpg")), contracts() + qs("/B2.jpg")),
                 std::runtime_error);
    EXPECT_THROW(ContractStore::StagedCopy(file(qs("Contracts")), contracts() + qs("/B2.jpg")),
                 std::runtime_error);
    EXPECT_THROW(ContractStore::StagedCopy(file(qs("scan.jpg")), file(qs("B2.jpg"))), std::runtime_error);
    EXPECT_EQ(files(), QStringList{qs("A1.jpg")});
}

// What a kill between the staged copy and its stored name leaves, and what the next look at the
// contracts makes of it.
TEST_F(ContractFolder, FinishingUploadsNamesFiledCopiesAndRemovesTheRest) {
    ContractStore::EnsureFolder();
    const struct {
        const char* name;
        std::optional<bool> filed;
        const char* after; // what the folder then holds of it
    } cases[] = {
        {".staged-A1.jpg", true, "A1.jpg"},                 // the row was committed
        {".staged-B2.doc", false, nullptr},                 // it was not
        {".staged-C3.jpg", std::nullopt, ".staged-C3.jpg"}, // the table cannot be read: it waits
        {".upload-x7Yz9Q", true, nullptr},                  // a random name of the earlier upload
        {"D4.doc", false, "D4.doc"},                        // stored copies are left alone
    };
    QStringList expected;
    for (const auto& c : cases) {
        writeFile(qs("Contracts/") + qs(c.name), c.name);
        if (c.after) expected << qs(c.after);
    }
    writeFile(qs("Contracts/A1.jpg"), "an older file of the name");
    QStringList asked;
    ContractStore::FinishUploads([&](const QString& storedName) -> std::optional<bool> {
        asked << storedName;
        for (const auto& c : cases)
            if (qs(c.name) == ContractStore::StagingPrefix() + storedName) return c.filed;
        return false;
    });
    EXPECT_EQ(asked, (QStringList{qs("A1.jpg"), qs("B2.doc"), qs("C3.jpg")}));
    expected.sort();
    EXPECT_EQ(QDir(contracts()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QFile named(contracts() + qs("/A1.jpg"));
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    EXPECT_EQ(named.readAll(), QByteArray(".staged-A1.jpg"));
}

} // namespace
