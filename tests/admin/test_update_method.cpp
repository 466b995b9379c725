#include "admin/UpdateWindows.h"
#include "admin/frmUpdateMethod.h"
#include "frame/test_main_fixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class UpdateMethod : public MainWindowFixture {
protected:
    QString setting() const { return file(QStringLiteral("DB/Config/UpdateMethod.txt")); }
    QByteArray stored() const {
        QFile f(setting());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QString selected(const frmUpdateMethod& d) {
        for (QRadioButton* b : {d.optManual, d.optAuto, d.optUdrive})
            if (b->isChecked()) return b->objectName();
        return {};
    }
};

TEST_F(UpdateMethod, TheStoredModeSelectsItsOption) {
    struct Case {
        const char* content; // nullptr: no file
        const char* option;
    };
    const Case cases[] = {
        {nullptr, "optManual"}, {"", "optManual"},          {"0\r\n", "optManual"}, {"1\r\n", "optAuto"},
        {"2", "optUdrive"},     {" 2abc\r\n", "optUdrive"}, {"7\r\n", "optManual"}, {"x1", "optManual"},
        {"2.5", "optManual"},   {"\r\n1", "optManual"},
    };
    for (const Case& c : cases) {
        QFile::remove(setting());
        if (c.content) writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), c.content);
        frmUpdateMethod dialog;
        EXPECT_EQ(selected(dialog), QLatin1String(c.option)) << (c.content ? c.content : "missing");
        if (!c.content) {
            EXPECT_EQ(stored(), "") << "the reader creates a missing file empty";
        }
    }
}

TEST_F(UpdateMethod, SavingWritesOneLineAndTheMainWindowFollowsAtOnce) {
    openMain();
    struct Case {
        QRadioButton* frmUpdateMethod::*option;
        QByteArray line;
        bool automatic;
    };
    const Case cases[] = {
        {&frmUpdateMethod::optAuto, "1\r\n", true},
        {&frmUpdateMethod::optManual, "0\r\n", false},
        {&frmUpdateMethod::optUdrive, "2\r\n", true},
    };
    for (const Case& c : cases) {
        seams->messages->shown.clear();
        frmUpdateMethod dialog;
        dialog.show();
        (dialog.*c.option)->click();
        dialog.cmdSave->click();
        EXPECT_EQ(stored(), c.line);
        EXPECT_EQ(main->AutoUpdateEnabled, c.automatic) << c.line.toStdString();
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("保存成功！")});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(UpdateMethod, AMissingFileIsCreatedAndAReadOnlyOneMadeWritable) {
    QFile::remove(setting());
    {
        frmUpdateMethod dialog;
        QFile::remove(setting()); // gone again before the save
        dialog.cmdSave->click();
        EXPECT_EQ(stored(), "0\r\n");
    }
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "0\r\nsecond line\r\n");
    ASSERT_TRUE(QFile::setPermissions(setting(), QFile::ReadOwner | QFile::ReadUser));
    frmUpdateMethod dialog;
    dialog.optUdrive->click();
    dialog.cmdSave->click();
    EXPECT_EQ(stored(), "2\r\n");
    // The permission bits themselves: root may write any file, so isWritable() tells nothing there.
    EXPECT_TRUE(QFile::permissions(setting()) & QFile::WriteOwner);
    EXPECT_EQ(shownTexts().last(), QStringLiteral("保存成功！"));
}

TEST_F(UpdateMethod, AFailedSaveKeepsTheDialogTheChoiceAndTheMainWindowsMode) {
    openMain();
    main->AutoUpdateEnabled = false;
    frmUpdateMethod dialog;
    dialog.show();
    dialog.optAuto->click();
    // The settings folder is gone: the file can be neither created nor written.
    ASSERT_TRUE(QDir().rename(file(QStringLiteral("DB/Config")), file(QStringLiteral("DB/Elsewhere"))));
    seams->messages->shown.clear();
    dialog.cmdSave->click();
    // (The main window's pictures, whose list is gone with the folder, may complain too.)
    ASSERT_FALSE(seams->messages->shown.isEmpty());
    EXPECT_EQ(seams->messages->shown.last().text, QStringLiteral("保存升级模式出错！"));
    EXPECT_EQ(seams->messages->shown.last().title, QStringLiteral("提示信息"));
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("保存成功！")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.optAuto->isChecked());
    EXPECT_FALSE(main->AutoUpdateEnabled);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("DB/Config"))));
}

TEST_F(UpdateMethod, EscAndCancelCloseWithoutWritingShiftEscDoesNothing) {
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "1\r\n");
    for (const bool byButton : {false, true}) {
        frmUpdateMethod dialog;
        dialog.show();
        dialog.optManual->click();
        dialog.optManual->setFocus();
        QTest::keyClick(dialog.optManual, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(dialog.optManual, Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_TRUE(dialog.isVisible());
        if (byButton)
            dialog.cmdCancel->click();
        else
            QTest::keyClick(dialog.optManual, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(stored(), "1\r\n");
    }
    EXPECT_TRUE(seams->messages->shown.isEmpty());
}

TEST_F(UpdateMethod, TheMenuItemShowsTheDialogModallyWithItsLayout) {
    openMain();
    RegisterUpdateWindows();
    writeFile(QStringLiteral("DB/Config/UpdateMethod.txt"), "2\r\n");
    QStringList seen;
    seams->dialogs->onExec = [&](QDialog* d) {
        auto* dialog = qobject_cast<frmUpdateMethod*>(d);
        if (!dialog) return 0;
        seen << dialog->windowTitle() << dialog->fraUpdateMethod->title() << dialog->optManual->text()
             << dialog->optAuto->text() << dialog->optUdrive->text() << dialog->cmdSave->text()
             << dialog->cmdCancel->text() << selected(*dialog);
        // Tab order: the three options, then the two buttons.
        QWidget* w = dialog->optManual;
        for (int i = 0; i < 4; ++i) {
            w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            seen << w->objectName();
        }
        return 0;
    };
    main->Menu_UpdateMethod->trigger();
    EXPECT_EQ(
        seen,
        (QStringList{QStringLiteral("升级模式"), QStringLiteral("升级模式"), QStringLiteral("手动升级"),
                     QStringLiteral("自动升级"), QStringLiteral("U盘升级"), QStringLiteral("确定(&N)"),
                     QStringLiteral("取消(ESC)"), QStringLiteral("optUdrive"), QStringLiteral("optAuto"),
                     QStringLiteral("optUdrive"), QStringLiteral("cmdSave"), QStringLiteral("cmdCancel")}));
}

} // namespace
