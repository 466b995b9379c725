#pragma once

#include "core/ModCommon.h"

#include <QString>
#include <utility>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The pieces the contract windows build their controls from: a control made with its design name
// and placed by its design geometry in twips, the title with the line under it, the key filter of
// the number boxes, and the titles of their boxes.
namespace ContractControls {

// A control of type W: the arguments before the parent (a caption, for example), then its name and
// place in twips.
template <class W, class... Args>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    ModCommon::PlaceTwips(w, left, top, width, height);
    return w;
}

// The window's title "lblTitle" in large bold type and the sunken line "Line1" under it.
QLabel* makeTitle(QWidget* parent, const QString& text, int left, int top, int width, int height);
QFrame* makeLine(QWidget* parent, int left, int top, int width);

// True when the event is a typed character that a number box does not take: only letters and
// digits (and Backspace) are typed into it.
bool RefusedNumberKey(QEvent* event);

QString NoticeTitle();  // "提示"
QString WarningTitle(); // "警告"

} // namespace ContractControls
