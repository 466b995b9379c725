#pragma once

// Registers the user administration with the main window: its "用户管理" label opens the user
// list. Called once at start, before or after the main window exists.
void RegisterUserWindows();
