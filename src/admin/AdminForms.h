#pragma once

#include "core/ModCommon.h"

#include <QString>
#include <QWidget>
#include <utility>

// What the administration windows share in building and driving their controls.
namespace AdminForms {

// A control of the window by its name, placed in twips as the windows were drawn; `args` go
// before the parent (a caption).
template <class T, class... Args>
T* make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
    T* control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    ModCommon::PlaceTwips(control, left, top, width, height);
    return control;
}

// A fixed-size dialog window with the program icon, a close box and no other window buttons.
void makeDialog(QWidget* window, const QString& name, const QString& caption, int widthTwips,
                int heightTwips);

// Enter in a window that takes it as Tab: a focused button of the window is clicked, anywhere else
// the focus moves to the next control.
void enterMovesOn(QWidget* window);

} // namespace AdminForms
