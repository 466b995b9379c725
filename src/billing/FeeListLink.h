#pragma once

#include <functional>

// How the fee dialogs reach the fee list that opened them, without knowing its window.
struct FeeListLink {
    std::function<void()> Refresh;        // fills the list again; no arrears notice follows
    std::function<void(int row)> ShowRow; // puts the list's active cell on column 1 of the row
};
