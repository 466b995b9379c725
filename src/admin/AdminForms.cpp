#include "admin/AdminForms.h"

#include "core/ModCommon.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace AdminForms {

void makeDialog(QWidget* window, const QString& name, const QString& caption, int widthTwips,
                int heightTwips) {
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowIcon(ModCommon::GetAppIcon());
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(widthTwips / ModCommon::TwipsPerPixel, heightTwips / ModCommon::TwipsPerPixel);
}

void enterMovesOn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); button && window->isAncestorOf(button)) {
        button->click();
        return;
    }
    // Only the window's own controls: the focus chain of a child window runs on into the main window.
    if (!focus || !window->isAncestorOf(focus)) return;
    QWidget* next = focus->nextInFocusChain();
    while (next && next != focus &&
           (!window->isAncestorOf(next) || !next->isEnabled() || !next->isVisibleTo(window) ||
            !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()))
        next = next->nextInFocusChain();
    if (next && next != focus) next->setFocus(Qt::TabFocusReason);
}

} // namespace AdminForms
