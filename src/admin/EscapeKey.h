#pragma once

#include <functional>

class QEvent;

// The Esc of the update dialogs, seen before their controls: a plain Esc (no Shift, Ctrl or Alt)
// runs `cancel`, an Esc with any of them does nothing. True for every Esc key press, which the
// caller then swallows so that no control acts on it.
bool HandleEscapeKey(QEvent* event, const std::function<void()>& cancel);
