#include "admin/EscapeKey.h"

#include <QKeyEvent>

bool HandleEscapeKey(QEvent* event, const std::function<void()>& cancel) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape) return false;
    if ((key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) cancel();
    return true;
}
