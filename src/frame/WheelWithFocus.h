#pragma once

class QWidget;

// Lets a picker take the mouse wheel only while it has the keyboard focus. A wheel turned to scroll
// a window passes over the pickers on its way: it neither gives them the focus nor steps what they
// show (a kept stored text would turn into a date). Unfocused, the wheel goes on to the parent.
void TakeWheelOnlyWithFocus(QWidget* picker);
