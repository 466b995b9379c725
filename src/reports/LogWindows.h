#pragma once

// Registers the operation-log window with the main window: its "上机日志" label opens it.
// Called once at start, before or after the main window exists.
void RegisterLogWindows();
