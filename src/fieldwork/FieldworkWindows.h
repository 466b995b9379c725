#pragma once

// Registers the field-work windows with the main window: its "外勤管理" label opens the query
// window, emptied. Called once at start, before or after the main window exists.
void RegisterFieldworkWindows();
