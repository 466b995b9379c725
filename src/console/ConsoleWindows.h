#pragma once

// Connects every subsystem's windows to the main window's navigation labels and menu items: the
// console as its executable and the whole-console tests put it together, from one list.
void RegisterConsoleWindows();
