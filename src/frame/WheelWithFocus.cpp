#include "frame/WheelWithFocus.h"

#include <QEvent>
#include <QWidget>

namespace {

class WheelWithFocusOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->hasFocus()) {
                // Not taken: the window system hands it on to the parent.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TakeWheelOnlyWithFocus(QWidget* picker) {
    if (!picker) return;
    picker->setFocusPolicy(Qt::StrongFocus);
    picker->installEventFilter(new WheelWithFocusOnly(picker));
}
