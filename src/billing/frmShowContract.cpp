#include "billing/frmShowContract.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>

using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
// What the window adds around its picture, and what it leaves of the screen's height.
constexpr int ExtraWidth = 120;
constexpr int ExtraHeight = 500;
constexpr int ScreenMargin = 800;

QPointer<frmShowContract>& openViewer() {
    static QPointer<frmShowContract> viewer;
    return viewer;
}

QSize toPixels(QSize twips) {
    return {twips.width() / Tw, twips.height() / Tw};
}

} // namespace

frmShowContract::frmShowContract() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmShowContract"));
    setWindowTitle(QStringLiteral("合同查看"));
    setAttribute(Qt::WA_DeleteOnClose);
    Skip([&] { setWindowIcon(ModCommon::GetAppIcon()); });
    imgContract = new QLabel(this);
    imgContract->setObjectName(QStringLiteral("imgContract"));
    imgContract->setScaledContents(true);
    imgContract->setGeometry(QRect(QPoint(0, 0), toPixels(EmptyPictureTwips())));
    resize(imgContract->size());
    openViewer() = this;
}

frmShowContract::~frmShowContract() {
    if (openViewer() == this) openViewer() = nullptr;
}

frmShowContract* frmShowContract::instance() {
    return openViewer();
}

frmShowContract* frmShowContract::ShowPicture(const QString& path) {
    frmShowContract* viewer = instance();
    if (!viewer) viewer = new frmShowContract();
    viewer->GetImgPath(path);
    viewer->Form_Load();
    viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void frmShowContract::GetImgPath(const QString& path) {
    m_path = path;
}

frmShowContract::Layout frmShowContract::SizeRule(QSize pictureTwips, QSize screenTwips) {
    // Each limit gives the factor its side would shrink by; the picture shrinks by the smaller of
    // the two on both sides, so a scan keeps its proportions. A picture within both stays as it is.
    const auto factor = [](int side, int limit, int room) {
        return side > limit && side > 0 ? double(std::max(room, 0)) / side : 1.0;
    };
    const double scale =
        std::min(factor(pictureTwips.height(), screenTwips.height() - ScreenMargin,
                        screenTwips.height() - ScreenMargin - ExtraHeight),
                 factor(pictureTwips.width(), screenTwips.width(), screenTwips.width() - ExtraWidth));
    const QSize picture = scale < 1.0 ? QSize(int(std::lround(pictureTwips.width() * scale)),
                                              int(std::lround(pictureTwips.height() * scale)))
                                      : pictureTwips;
    return {picture + QSize(ExtraWidth, ExtraHeight), picture};
}

void frmShowContract::Form_Load() {
    QSize screenTwips(1024 * Tw, 768 * Tw);
    Skip([&] {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) screenTwips = s->geometry().size() * Tw;
    });
    QImage picture;
    Layout layout = SizeRule(EmptyPictureTwips(), screenTwips);
    Skip([&] {
        if (!QFileInfo(m_path).isFile()) return;
        QImageReader reader(m_path);
        const QSize natural = reader.size();
        if (natural.isValid()) {
            layout = SizeRule(natural * Tw, screenTwips);
            // A picture larger than its place is decoded at that place's size: a big scan never sits
            // in memory at full size.
            const QSize shown = toPixels(layout.picture);
            if (shown != natural && shown.width() > 0 && shown.height() > 0) reader.setScaledSize(shown);
        }
        picture = reader.read();
    });
    // What cannot be read as a picture leaves the control empty, at its size before loading.
    if (picture.isNull()) layout = SizeRule(EmptyPictureTwips(), screenTwips);
    Skip([&] {
        if (picture.isNull())
            imgContract->clear();
        else
            imgContract->setPixmap(QPixmap::fromImage(std::move(picture)));
    });
    // The picture fills the window's inside; the title bar and borders are the rest of the window's
    // size. Resizing by hand later leaves the picture as it is.
    Skip([&] {
        const QSize inside = toPixels(layout.picture);
        imgContract->setGeometry(QRect(QPoint(0, 0), inside));
        resize(inside);
    });
    Skip([&] { ModCommon::CenterForm(this); });
}
