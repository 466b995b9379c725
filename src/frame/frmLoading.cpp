#include "frame/frmLoading.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>

using FailureTrap::Skip;

namespace {
QPointer<frmLoading>& shared() {
    static QPointer<frmLoading> window;
    return window;
}

constexpr int px(int twips) {
    return twips / ModCommon::TwipsPerPixel;
}
} // namespace

frmLoading::frmLoading() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmLoading"));
    // Borderless, but the desktop's window list still names it.
    setWindowTitle(ModCommon::AppTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(3870), px(750));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(1, 1, px(3855), px(735));

    Label1 = new QLabel(QStringLiteral("读取数据中，请稍候．．．．．．"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The design box is one line high; the text may run past its right end as it did there.
    Label1->setGeometry(px(600), px(270) - 3, width() - px(600), px(180) + 6);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(pal);
    Label1->setAttribute(Qt::WA_TranslucentBackground);

    Form_Load();
}

void frmLoading::Form_Load() {
    Skip([&] { ModCommon::CenterForm(this); });
    Skip([&] { ModCommon::SetBackColor(this, QColor(204, 222, 253)); });
}

frmLoading* frmLoading::instance() {
    return shared();
}

void frmLoading::ShowMessage(const QString& text) {
    frmLoading* window = shared();
    if (!window) {
        window = new frmLoading();
        shared() = window;
    }
    window->Label1->setText(text);
    window->show();
    window->raise();
    // Paint the notice now: the caller goes on working without returning to the event loop.
    QCoreApplication::processEvents();
}

void frmLoading::closeEvent(QCloseEvent* event) {
    // A closed notice is gone; the next ShowMessage loads a fresh one.
    if (shared() == this) shared() = nullptr;
    event->accept();
}
