#include "frame/ModMenuFocus.h"

#include "core/ModCommon.h"

#include <QColor>
#include <QLabel>
#include <QPointer>

namespace ModMenuFocus {
namespace {
QPointer<QLabel>& hover() {
    static QPointer<QLabel> label;
    return label;
}

void paint(QLabel* label, const QColor& colour, bool underline) {
    ModCommon::SetForeColor(label, colour);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}
} // namespace

void HighlightMenuLabel(QLabel* label) {
    // Only a label that may be used is highlighted.
    if (!label || !label->isEnabled() || hover() == label) return;
    ResetMenuLabel();
    paint(label, QColor(204, 204, 204), true);
    hover() = label;
}

void ResetMenuLabel() {
    // A label that went away with its window leaves nothing to reset.
    if (QLabel* label = hover()) paint(label, QColor(255, 255, 255), false);
    hover() = nullptr;
}

QLabel* HoverLabel() {
    return hover();
}

} // namespace ModMenuFocus
