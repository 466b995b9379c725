#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class SpreadGrid;

// The input guard both record editors put on their grids and text boxes: no apostrophe ever reaches
// a cell or a box. A typed one is dropped by the key filter; text that arrives any other way (Ctrl+V,
// the cell editor's or the box's context menu, a middle click, a drop, an input method) has its
// apostrophes removed when the change lands. The pasting flag follows the last key or right click as
// the editors expose it; the guard does not rely on it.
namespace RecordEditorInput {

QString WithoutQuotes(const QString& text);

struct Hooks {
    bool* isPasting = nullptr;
    // A change made by the user, after the apostrophes are gone.
    std::function<void()> changed;
    // A command key (Windows key code) pressed in a cell editor; true when the window acted on it.
    std::function<bool(int keyCode)> commandKey;
};

void GuardGrid(SpreadGrid* grid, const Hooks& hooks);
void GuardBox(QLineEdit* box, const Hooks& hooks);

// A box whose limit holds for typing only: typing never makes its text longer than the limit, or
// than the text already was, while a longer stored text put there by SetWholeText stays whole.
void LimitTyping(QLineEdit* box, int limit);
void SetWholeText(QLineEdit* box, const QString& text);

} // namespace RecordEditorInput
