#include "billing/ContractControls.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace ContractControls {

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
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab moves the focus and is no character typed into the box.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QString text = key->text();
    return !text.isEmpty() && ModCommon::FilterAlnumKey(text.at(0).unicode()) == 0;
}

QString NoticeTitle() {
    return QStringLiteral("提示");
}

QString WarningTitle() {
    return QStringLiteral("警告");
}

} // namespace ContractControls
