#pragma once

class QLabel;

// The hover highlight of the main window's navigation labels: one label at a time is drawn
// grey and underlined while the mouse is over it.
namespace ModMenuFocus {

// Highlights the label; nothing when it is already the highlighted one.
void HighlightMenuLabel(QLabel* label);
// Returns the highlighted label, if any, to white without underline.
void ResetMenuLabel();
// The label now highlighted, or nothing.
QLabel* HoverLabel();

} // namespace ModMenuFocus
