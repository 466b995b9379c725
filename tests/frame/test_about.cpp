#include "ProgramFolderFixture.h"
#include "core/ModInet.h"
#include "frame/VersionText.h"
#include "frame/frmAbout.h"
#include "frame/frmLogon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

class AboutTest : public ProgramFolderFixture {
protected:
    // A picture list with an About picture of the given colour.
    void shipAboutPicture() {
        QDir().mkpath(file(QStringLiteral("DB/Config")));
        QDir().mkpath(file(QStringLiteral("Pic")));
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(QColor(1, 2, 3));
        ASSERT_TRUE(image.save(file(QStringLiteral("Pic/about.png"))));
        QFile list(file(QStringLiteral("DB/Config/ManagerPictureConfig.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<?xml version=\"1.0\"?><Images><About>\\Pic\\about.png</About></Images>");
    }
    std::unique_ptr<frmAbout> shown() {
        auto about = std::make_unique<frmAbout>();
        about->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about.get()));
        return about;
    }
};

TEST_F(AboutTest, TextsAndPicture) {
    shipAboutPicture();
    auto about = shown();
    EXPECT_TRUE(seams->messages->shown.isEmpty());
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("版本： V 1.0(Zov代理标准版)"));
    EXPECT_EQ(about->lblUpdateDate->text(), QStringLiteral("更新日期：2009.06.10"));
    EXPECT_EQ(about->lblVersionDetail->text(), ShortVersionText(ModInet::GetAppVersion()));
    EXPECT_FALSE(about->picAbout->pixmap().isNull());
    EXPECT_EQ(about->size(), QSize(6855 / 15, 4515 / 15));
    // Borderless, but named in the desktop's window list by the console's name, not the executable's.
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Zov代理版管理端"));
}

TEST_F(AboutTest, MissingPictureIsToldOnceAndTheBoxStillOpens) {
    auto about = shown();
    ASSERT_EQ(seams->messages->shown.size(), 1);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutTest, PlainEscapeClosesModifiedEscapeDoesNot) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        bool closes;
    };
    for (const Case& c :
         {Case{Qt::ShiftModifier, Qt::Key_Escape, false}, Case{Qt::ControlModifier, Qt::Key_Escape, false},
          Case{Qt::AltModifier, Qt::Key_Escape, false}, Case{Qt::NoModifier, Qt::Key_Return, false},
          Case{Qt::NoModifier, Qt::Key_Space, false}, Case{Qt::NoModifier, Qt::Key_Escape, true}}) {
        SCOPED_TRACE(c.key);
        auto about = shown();
        QTest::keyClick(about.get(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(about->isVisible(), !c.closes);
    }
}

TEST_F(AboutTest, ClicksCloseExceptOnTheTwoDetailLines) {
    const auto clicks = [&](QLabel* frmAbout::*member, bool closes) {
        auto about = shown();
        QLabel* target = (*about).*member;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        EXPECT_EQ(about->isVisible(), !closes) << target->objectName().toStdString();
    };
    clicks(&frmAbout::picAbout, true);
    clicks(&frmAbout::lblVersion, true);
    clicks(&frmAbout::lblCopyright, true);
    clicks(&frmAbout::lblWarning, true);
    clicks(&frmAbout::lblVersionDetail, false);
    clicks(&frmAbout::lblUpdateDate, false);
}
