#include "test_contract_fixture.h"

#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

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

TEST_F(ContractViewer, APortraitScanKeepsItsProportionsCentred) {
    const QSize screen = screenPixels();
    const QSize scan(screen.width() * 3 / 4, screen.height() * 17 / 10);
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/B1.jpg"), scan));
    settle();
    const int high = (screen.height() * 15 - 1300) / 15;
    const QSize shown = v->imgContract->size();
    EXPECT_NEAR(shown.height(), high, 1);
    EXPECT_NEAR(shown.width(), scan.width() * high / scan.height(), 1);
    EXPECT_TRUE(v->imgContract->hasScaledContents());
    // Decoded at the size it is shown at.
    EXPECT_EQ(v->imgContract->pixmap().size(), shown);
    EXPECT_EQ(v->size(), shown);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE(std::abs(v->frameGeometry().center().x() - centre.x()), 2);
    EXPECT_LE(std::abs(v->frameGeometry().center().y() - centre.y()), 2);
}

TEST_F(ContractViewer, ALargerPictureIsShrunkToTheScreenByOneFactor) {
    const QSize screen = screenPixels();
    const QSize big(screen.width() + 100, screen.height() + 100);
    frmShowContract* v = frmShowContract::ShowPicture(putPicture(qs("Contracts/B1.jpg"), big));
    settle();
    const double factor = std::min((screen.height() * 15 - 1300) / (big.height() * 15.0),
                                   (screen.width() * 15 - 120) / (big.width() * 15.0));
    const QSize shown = v->imgContract->size();
    EXPECT_NEAR(shown.width(), big.width() * factor, 1);
    EXPECT_NEAR(shown.height(), big.height() * factor, 1);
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
