#pragma once

#include <QString>
#include <functional>

// How the fee dialogs reach the fee list that opened them, without knowing its window.
struct FeeListLink {
    std::function<void()> Refresh; // fills the list again; no arrears notice follows
    // Puts the list's active cell on column 1 of the customer's row, found by his key; no cell is
    // active when he is no longer listed.
    std::function<void(const QString& customerKey)> ShowCustomer;
};
