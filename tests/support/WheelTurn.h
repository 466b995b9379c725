#pragma once

class QWidget;

// Turns the mouse wheel over the middle of a widget by whole notches (up for positive), delivering
// the event to the widget as the window system does, whether or not it has the focus.
void TurnWheel(QWidget* widget, int notches);
