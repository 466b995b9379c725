#include "test_contract_fixture.h"

#include <QLabel>
#include <QScreen>

namespace {

using namespace ContractTesting;

class ContractViewer : public ContractFixture {
protected:
    static QSize screenPixels() { return QGuiApplication::primaryScreen()->geometry().size(); }
};

TEST_F(ContractViewer, APictureThatFitsIsShownAtItsNaturalSizeCentred) {
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/A1.jpg"), QSize(200, 100)));
    settle();
    EXPECT_EQ(v->windowTitle(), qs("合同查看"));
    EXPECT_TRUE(v->isWindow());
    EXPECT_EQ(v->imgContract->pixmap().size(), QSize(200, 100));
    EXPECT_EQ(v->imgContract->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(v->size(), QSize(200, 100));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE(std::abs(v->frameGeometry().center().x() - centre.x()), 2);
    EXPECT_LE(std::abs(v->frameGeometry().center().y() - centre.y()), 2);
    // Resizing by hand leaves the picture as it was.
    v->resize(400, 300);
    settle();
    EXPECT_EQ(v->imgContract->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(ContractViewer, ALargerPictureIsSqueezedToTheScreen) {
    const QSize screen = screenPixels();
    const QSize big(screen.width() + 100, screen.height() + 100);
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/B1.jpg"), big));
    settle();
    const auto rule = frmShowContract::SizeRule(big * 15, screen * 15);
    const QSize shown(rule.picture.width() / 15, rule.picture.height() / 15);
    EXPECT_EQ(shown, QSize((screen.width() * 15 - 120) / 15, (screen.height() * 15 - 1300) / 15));
    EXPECT_EQ(v->imgContract->size(), shown);
    EXPECT_TRUE(v->imgContract->hasScaledContents());
    // Decoded at the size it is shown at.
    EXPECT_EQ(v->imgContract->pixmap().size(), shown);
}

TEST_F(ContractViewer, ASecondPictureReplacesTheFirstInTheSameWindow) {
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/A1.jpg"), QSize(200, 100)));
    settle();
    frmShowContract* again =
        frmShowContract::ShowPicture(putPicture(qs("Contracts/A2.jpg"), QSize(120, 160), Qt::blue));
    settle();
    EXPECT_EQ(again, v);
    EXPECT_EQ(v->imgContract->pixmap().size(), QSize(120, 160));
    EXPECT_EQ(v->size(), QSize(120, 160));
    const QColor middle = v->imgContract->pixmap().toImage().pixelColor(60, 80);
    EXPECT_GT(middle.blue(), 200);
    EXPECT_LT(middle.red(), 60);
    // Closed, the next picture opens a fresh viewer.
    v->close();
    settle();
    EXPECT_EQ(frmShowContract::instance(), nullptr);
}

TEST_F(ContractViewer, AFileThatIsNoPictureLeavesThePictureEmpty) {
    const QSize empty(frmShowContract::EmptyPictureTwips().width() / 15,
                      frmShowContract::EmptyPictureTwips().height() / 15);
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/A1.jpg"), QSize(200, 100)));
    for (const QString& path :
         {putFile(qs("Contracts/Bad.jpg"), "not a picture"), file(qs("Contracts/None.jpg"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(frmShowContract::ShowPicture(path), v);
        settle();
        EXPECT_TRUE(v->imgContract->pixmap().isNull());
        EXPECT_EQ(v->imgContract->size(), empty);
        EXPECT_EQ(v->size(), empty);
    }
}

} // namespace
