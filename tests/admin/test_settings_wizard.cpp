#include "ProgramFolderFixture.h"
#include "admin/CompanyInfo.h"
#include "admin/FrmConfig.h"
#include "core/ClsUser.h"
#include "core/PasswordHash.h"
#include "frame/frmLogon.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

namespace CI = CompanyInfo;

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

CI::Texts valid() {
    return {qs("甲代理公司"), qs("张三"),   qs("010-12345678"),   qs("北京市一路1号"),
            qs("010-1234"),   qs("100000"), qs("info@jia.com.cn")};
}

TEST(CompanyInfoRules, ChecksInTheirOrder) {
    struct Case {
        const char* what;
        int field;
        const char* typed;
        std::optional<CI::Field> refused;
        const char* message;
    };
    const Case cases[] = {
        {"all filled", CI::Name, "甲代理公司", std::nullopt, ""},
        {"no name", CI::Name, "  ", CI::Name, "公司名称不能为空。"},
        {"no legal representative", CI::Corporation, "", CI::Corporation, "法人代表不能为空。"},
        {"no telephone", CI::Tel, " ", CI::Tel, "电话不能为空。"},
        {"no address", CI::Address, "", CI::Address, "企业地址不能为空。"},
        {"no fax", CI::Fax, "", CI::Fax, "传真不能为空。"},
        {"no postcode", CI::Postcode, "", CI::Postcode, "邮政编码不能为空。"},
        {"a postcode of blanks", CI::Postcode, "      ", CI::Postcode, "邮政编码不能为空。"},
        {"five digits", CI::Postcode, "10000", CI::Postcode, "邮政编码位数不正确。"},
        {"six with a blank", CI::Postcode, " 10000", std::nullopt, ""},
        {"no e-mail", CI::Email, " ", CI::Email, "电子信箱不能为空。"},
        {"the only dot last", CI::Email, "info@jiacom.", CI::Email, "电子信箱不正确。"},
        {"no at sign", CI::Email, "info.jia.com", CI::Email, "电子信箱不正确。"},
        {"at sign before the dot", CI::Email, "info@.jia.com", CI::Email, "电子信箱不正确。"},
        {"at sign after the dot", CI::Email, "info.@jia.com", CI::Email, "电子信箱不正确。"},
        {"at sign only last", CI::Email, "info.jia@", CI::Email, "电子信箱不正确。"},
        {"dot before the at sign", CI::Email, "info.jia@com", std::nullopt, ""},
        {"dot after the at sign", CI::Email, "info@jia.com", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CI::Texts texts = valid();
        texts[c.field] = qs(c.typed);
        const auto refusal = CI::Check(texts);
        ASSERT_EQ(refusal.has_value(), c.refused.has_value());
        if (!refusal) continue;
        EXPECT_EQ(refusal->field, *c.refused);
        EXPECT_EQ(refusal->message, qs(c.message));
    }
    // The first empty box is the one named.
    CI::Texts texts = valid();
    texts[CI::Fax].clear();
    texts[CI::Tel].clear();
    EXPECT_EQ(CI::Check(texts)->field, CI::Tel);
}

class SettingsWizard : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        shipWindowPictures();
        frmMain::CompanyTitle.clear();
    }
    void TearDown() override {
        if (frmMain* main = frmMain::instance()) {
            main->AskBeforeExit = false;
            delete main;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmConfig*>(w) || qobject_cast<frmLogon*>(w)) delete w;
        CurrentUser.reset();
        frmMain::CompanyTitle.clear();
        ProgramFolderFixture::TearDown();
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    FrmConfig* shown() {
        auto* w = new FrmConfig;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        settle();
        return w;
    }
    template <class T> static T* visibleWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
        return nullptr;
    }
    // Fills the boxes; the postcode is typed, since its box takes back a change no key made.
    static void fill(FrmConfig* w, const CI::Texts& texts) {
        for (int f = 0; f < CI::FieldCount; ++f)
            if (f != CI::Postcode) w->box(CI::Field(f))->setText(texts[f]);
        w->txtPostNo->clear();
        QTest::keyClicks(w->txtPostNo, texts[CI::Postcode]);
    }
    // Delete as X delivers it: the key with the character 127.
    static void pressDelete(QWidget* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QApplication::sendEvent(box, &release);
    }
    QVariantList rows() { return queryAdmin(qs("SELECT PROXY_CompName FROM TBL_ProxyCompInfo")); }
    QVariantList storedRow() {
        QVariantList out;
        for (const char* c : {"PROXY_CompName", "PROXY_CompCorporation", "PROXY_CompTel", "PROXY_CompAddress",
                              "PROXY_CompFax", "PROXY_CompPostcode", "PROXY_CompEmail"})
            out << queryAdmin(qs("SELECT ") + qs(c) + qs(" FROM TBL_ProxyCompInfo")).value(0);
        return out;
    }
};

TEST_F(SettingsWizard, TheWindowItsBoxesAndTheirLengths) {
    FrmConfig* w = shown();
    EXPECT_EQ(w->windowTitle(), qs("系统设置向导"));
    EXPECT_EQ(w->lblPage->text(), qs("填写基本信息"));
    EXPECT_EQ(w->FrameInfo->title(), qs("代理公司基本信息"));
    EXPECT_EQ(w->lblBasicInfo->text(), qs("此信息主要为管理端服务。"));
    EXPECT_EQ(w->Command4->text(), qs("取消(&Q)"));
    EXPECT_TRUE(w->CmdSubmit->text().contains(qs("&S")));
    const int lengths[] = {50, 20, 20, 50, 20, 6, 50};
    for (int f = 0; f < CI::FieldCount; ++f) {
        EXPECT_EQ(w->box(CI::Field(f))->maxLength(), lengths[f]) << f;
        EXPECT_EQ(w->box(CI::Field(f))->text(), qs(""));
    }
    // Enter moves on in the order of the boxes, then to the buttons.
    EXPECT_EQ(QApplication::focusWidget(), w->txtOrgName);
    QWidget* order[] = {w->txtJuridicalPerson, w->txtTel,   w->txtOrgAddr, w->txtFax,
                        w->txtPostNo,          w->txtEmail, w->CmdSubmit};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(SettingsWizard, KeyRulesOfTheBoxes) {
    FrmConfig* w = shown();
    QClipboard* clipboard = QApplication::clipboard();

    QTest::keyClicks(w->txtOrgName, qs("O'Brien"));
    EXPECT_EQ(w->txtOrgName->text(), qs("OBrien"));
    clipboard->setText(qs("粘贴"));
    QTest::keyClick(w->txtOrgName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtOrgName->text(), qs("OBrien"));
    EXPECT_EQ(clipboard->text(), qs(""));

    QTest::keyClicks(w->txtTel, qs("010-12ab34'+"));
    EXPECT_EQ(w->txtTel->text(), qs("010-1234"));
    QTest::keyClick(w->txtTel, Qt::Key_Backspace);
    EXPECT_EQ(w->txtTel->text(), qs("010-123"));

    QTest::keyClicks(w->txtEmail, qs("a=b*c'd,e-f/g;h[i\\j]k@x.cn"));
    EXPECT_EQ(w->txtEmail->text(), qs("abcdefghijk@x.cn"));

    // The fax box drops the paste key but leaves the clipboard alone, also on a right click.
    clipboard->setText(qs("123"));
    QTest::keyClick(w->txtFax, Qt::Key_V, Qt::ControlModifier);
    QTest::mousePress(w->txtFax, Qt::RightButton);
    EXPECT_EQ(w->txtFax->text(), qs(""));
    EXPECT_EQ(clipboard->text(), qs("123"));
    QTest::keyClick(w->txtTel, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtTel->text(), qs("010-123"));
    EXPECT_EQ(clipboard->text(), qs("123"));
    QTest::mousePress(w->txtTel, Qt::RightButton);
    EXPECT_EQ(clipboard->text(), qs(""));

    // The postcode box takes back what is neither a digit nor Backspace.
    QTest::keyClicks(w->txtPostNo, qs("a"));
    EXPECT_EQ(w->txtPostNo->text(), qs(""));
    QTest::keyClicks(w->txtPostNo, qs("10x00-"));
    EXPECT_EQ(w->txtPostNo->text(), qs("1000"));
    QTest::keyClicks(w->txtPostNo, qs("0012"));
    EXPECT_EQ(w->txtPostNo->text(), qs("100000"));
    QTest::keyClick(w->txtPostNo, Qt::Key_Backspace);
    EXPECT_EQ(w->txtPostNo->text(), qs("10000"));
}

// X delivers Delete with the character 127; it types nothing, so it is no last key of the
// postcode box, and nor is a key typed into another box.
TEST_F(SettingsWizard, OneDeleteInThePostcodeBoxTakesOneCharacter) {
    FrmConfig* w = shown();
    QTest::keyClicks(w->txtPostNo, qs("123456"));
    w->txtPostNo->setCursorPosition(2);
    pressDelete(w->txtPostNo);
    EXPECT_EQ(w->txtPostNo->text(), qs("12456"));

    QTest::keyClicks(w->txtOrgName, qs("x"));
    w->txtPostNo->setFocus();
    w->txtPostNo->setCursorPosition(0);
    pressDelete(w->txtPostNo);
    EXPECT_EQ(w->txtPostNo->text(), qs("2456"));
    // A letter typed into the box is still taken back, and only it.
    w->txtPostNo->end(false);
    QTest::keyClicks(w->txtPostNo, qs("a"));
    EXPECT_EQ(w->txtPostNo->text(), qs("2456"));
    // A key that changed nothing is no last key: the letter the full box refused leaves the
    // digit before it the last key, so a Delete that follows takes its one character.
    QTest::keyClicks(w->txtPostNo, qs("12"));
    ASSERT_EQ(w->txtPostNo->text(), qs("245612"));
    QTest::keyClicks(w->txtPostNo, qs("a"));
    EXPECT_EQ(w->txtPostNo->text(), qs("245612"));
    QTest::keyClick(w->txtPostNo, Qt::Key_Left);
    pressDelete(w->txtPostNo);
    EXPECT_EQ(w->txtPostNo->text(), qs("24561"));
    // The same as the steps of a user who types on into the full box.
    w->txtPostNo->clear();
    QTest::keyClicks(w->txtPostNo, qs("123456a"));
    QTest::keyClick(w->txtPostNo, Qt::Key_Left);
    pressDelete(w->txtPostNo);
    EXPECT_EQ(w->txtPostNo->text(), qs("12345"));

    EXPECT_FALSE(CI::IsTypedCharacter(0x7F));
    for (const int typed : {int('1'), int('a'), 8, 22})
        EXPECT_TRUE(CI::IsTypedCharacter(typed)) << typed;
}

// Keys that type no character edit every box, whatever its filter keeps of the typed ones.
TEST_F(SettingsWizard, DeleteArrowsHomeAndEndWorkInEveryBox) {
    FrmConfig* w = shown();
    for (int f = 0; f < CI::FieldCount; ++f) {
        QLineEdit* box = w->box(CI::Field(f));
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        QTest::keyClicks(box, qs("123456"));
        ASSERT_EQ(box->text(), qs("123456"));
        QTest::keyClick(box, Qt::Key_Home);
        pressDelete(box);
        pressDelete(box);
        EXPECT_EQ(box->text(), qs("3456"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Left);
        pressDelete(box);
        EXPECT_EQ(box->text(), qs("346"));
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClicks(box, qs("7"));
        EXPECT_EQ(box->text(), qs("3467"));
    }
}

TEST_F(SettingsWizard, ARefusedSubmitNamesItsBoxAndWritesNothing) {
    FrmConfig* w = shown();
    CI::Texts texts = valid();
    texts[CI::Postcode] = qs("10000");
    fill(w, texts);
    w->CmdSubmit->click();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_EQ(seams->messages->shown[0].text, qs("邮政编码位数不正确。"));
    EXPECT_EQ(seams->messages->shown[0].title, qs("提示信息"));
    EXPECT_EQ(seams->messages->shown[0].buttons(), int(Seams::OkOnly));
    EXPECT_EQ(QApplication::focusWidget(), w->txtPostNo);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(visibleWindow<frmLogon>(), nullptr);
}

TEST_F(SettingsWizard, EverySaveLeavesExactlyOneRowOfTheTextsAsTyped) {
    CI::Texts first = valid();
    first[CI::Name] = qs(" 甲代理公司 ");
    first[CI::Address] = qs("O'Connell 路");
    ASSERT_EQ(CI::Save(first), CI::SaveResult::Saved);
    QVariantList expected;
    for (const QString& t : first)
        expected << t;
    EXPECT_EQ(storedRow(), expected);
    CI::Texts second = valid();
    second[CI::Name] = qs("乙代理公司");
    ASSERT_EQ(CI::Save(second), CI::SaveResult::Saved);
    EXPECT_EQ(rows(), QVariantList{qs("乙代理公司")});
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(SettingsWizard, AFailedSaveKeepsTheEarlierRowAndTheWizardWithItsInput) {
    ASSERT_EQ(CI::Save(valid()), CI::SaveResult::Saved);
    struct Case {
        const char* trigger;
        const char* message;
    };
    const Case cases[] = {
        {"BEGIN SELECT RAISE(ABORT, 'refused'); END", "更新数据库失败。程序发生内部错误！"},
        {"BEGIN SELECT RAISE(IGNORE); END", "提交信息失败"},
    };
    FrmConfig* w = shown();
    CI::Texts texts = valid();
    texts[CI::Name] = qs("乙代理公司");
    fill(w, texts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        execAdmin(qs("DROP TRIGGER IF EXISTS refuse"));
        execAdmin(qs("CREATE TRIGGER refuse BEFORE INSERT ON TBL_ProxyCompInfo ") + qs(c.trigger));
        seams->messages->shown.clear();
        w->CmdSubmit->click();
        settle();
        EXPECT_EQ(shownTexts(), QStringList{qs(c.message)});
        EXPECT_EQ(rows(), QVariantList{qs("甲代理公司")});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtOrgName->text(), qs("乙代理公司"));
        EXPECT_EQ(visibleWindow<frmLogon>(), nullptr);
        EXPECT_TRUE(seams->process->exits.isEmpty());
    }
    // Without the database file: the internal-error box.
    execAdmin(qs("DROP TRIGGER refuse"));
    QFile::remove(file(QStringLiteral("DB/Admin.zov")));
    seams->messages->shown.clear();
    w->CmdSubmit->click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SettingsWizard, CancelEscAndTheCloseBoxEndTheProgramWithoutWriting) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        seams->process->exits.clear();
        FrmConfig* w = shown();
        fill(w, valid());
        if (way == 0) w->Command4->click();
        if (way == 1) QTest::keyClick(w->txtEmail, Qt::Key_Escape);
        if (way == 2) w->close();
        settle();
        EXPECT_EQ(seams->process->exits, QList<int>{0});
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(seams->messages->shown.isEmpty());
        if (way != 2) delete w;
        settle();
    }
}

TEST_F(SettingsWizard, ANewInstallationAsksBeforeTheLogonWhichThenCarriesTheName) {
    execAdmin(qs("INSERT INTO TBL_Admin_User (USR_Name, USR_Pwd, USR_Auth, USR_Default, USR_Display) "
                 "VALUES ('admin', ?, 1, 1, 1)"),
              {PasswordHash::hash(qs("pw"))});
    ShowLogonWindow(false);
    settle();
    FrmConfig* w = visibleWindow<FrmConfig>();
    ASSERT_TRUE(w);
    EXPECT_EQ(visibleWindow<frmLogon>(), nullptr);

    fill(w, valid());
    w->CmdSubmit->click();
    settle();
    EXPECT_EQ(visibleWindow<FrmConfig>(), nullptr);
    EXPECT_TRUE(seams->process->exits.isEmpty());
    frmLogon* logon = visibleWindow<frmLogon>();
    ASSERT_TRUE(logon);
    EXPECT_EQ(rows(), QVariantList{qs("甲代理公司")});
    EXPECT_EQ(frmMain::CompanyTitle, qs("甲代理公司"));

    logon->ComboUserName->setCurrentIndex(0);
    logon->txtUserPwd->setText(qs("pw"));
    logon->cmdConfirm->click();
    settle();
    ASSERT_TRUE(frmMain::instance());
    EXPECT_EQ(frmMain::instance()->windowTitle(), qs("甲代理公司服务端管理系统"));

    // With the name stored, the next start goes straight to the logon.
    frmMain::instance()->AskBeforeExit = false;
    delete frmMain::instance();
    frmMain::CompanyTitle.clear();
    ShowLogonWindow(false);
    settle();
    EXPECT_EQ(visibleWindow<FrmConfig>(), nullptr);
    EXPECT_TRUE(visibleWindow<frmLogon>());
}

} // namespace
