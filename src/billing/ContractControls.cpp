#include "billing/ContractControls.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace ContractControls {

void place(QWidget* w, int left, int top, int width, int height) {
    constexpr int Tw = ModCommon::TwipsPerPixel;
    w->setGeometry(left / Tw, top / Tw, width / Tw, height / Tw);
}

QLabel* makeTitle(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* title = make<QLabel>(parent, "lblTitle", left, top, width, height, text);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    return title;
}

QFrame* makeLine(QWidget* parent, int left, int top, int width) {
    auto* line = make<QFrame>(parent, "Line1", left, top, width, 30);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

bool RefusedNumberKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    return !text.isEmpty() && ModCommon::FilterAlnumKey(text.at(0).unicode()) == 0;
}

QString NoticeTitle() {
    return QStringLiteral("提示");
}

QString WarningTitle() {
    return QStringLiteral("警告");
}

} // namespace ContractControls
