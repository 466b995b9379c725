#include "frame/frmAbout.h"

#include "frame/VersionText.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModInet.h"
#include "core/ModSkin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using FailureTrap::Skip;

namespace {
constexpr int px(int twips) {
    return twips / ModCommon::TwipsPerPixel;
}

QLabel* whiteLabel(const QString& text, QWidget* parent, const char* name, int left, int top, int width,
                   int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(px(left), px(top), px(width), px(height));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    // Borderless, but the desktop's window list still names it.
    setWindowTitle(ModCommon::AppTitle());
    setFixedSize(px(6855), px(4515));

    picAbout = new QLabel(this);
    picAbout->setObjectName(QStringLiteral("picAbout"));
    picAbout->setGeometry(0, px(-30), px(6855), px(4575));
    picAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picAbout->setScaledContents(true);
    // The design picture: a plain dark band, so the white texts stay readable without the skin.
    ModCommon::SetBackColor(picAbout, QColor(40, 76, 128));

    lblVersion = whiteLabel(QStringLiteral("版本： V 1.0(Zov代理标准版)"), picAbout, "lblVersion", 3750, 2160,
                            3075, 255);
    lblVersionDetail = whiteLabel(QString(), picAbout, "lblVersionDetail", 4350, 2430, 2475, 255);
    lblUpdateDate =
        whiteLabel(QStringLiteral("更新日期：2009.06.10"), picAbout, "lblUpdateDate", 4350, 2670, 2385, 225);
    lblCopyright = whiteLabel(QStringLiteral("版权所有 © Zov代理版管理端的开发者。保留所有权利。"), picAbout,
                              "lblCopyright", 3750, 3090, 2895, 465);
    lblWarning =
        whiteLabel(QStringLiteral("警告：本程序受著作权法保护。未经授权，不得复制、传播本程序的全部或部分，"
                                  "违者将承担法律责任。"),
                   picAbout, "lblWarning", 3750, 3660, 2895, 855);
    for (QLabel* label : {lblCopyright, lblWarning}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        label->setFont(small);
    }
    for (QLabel* label : {picAbout, lblVersion, lblVersionDetail, lblUpdateDate, lblCopyright, lblWarning})
        label->installEventFilter(this);

    Form_Load();
}

void frmAbout::Form_Load() {
    Skip([&] { lblVersionDetail->setText(ShortVersionText(ModInet::GetAppVersion())); });
    Skip([&] { setWindowIcon(ModCommon::GetAppIcon()); });
    Skip([&] { ModCommon::LoadSkinPicture(picAbout, QStringLiteral("About")); });
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred over the window that opened it.
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.x() + (o.width() - width()) / 2, o.y() + (o.height() - height()) / 2);
    }
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc closes the box; the dialog's own Esc handling is not used.
    if (event->key() == Qt::Key_Escape &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        reject();
        return;
    }
    event->accept();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    // The two detail lines take their clicks, so they do not reach the picture beneath them.
    if (watched == lblVersionDetail || watched == lblUpdateDate) return true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->rect().contains(mouse->position().toPoint())) reject();
    }
    return true;
}
