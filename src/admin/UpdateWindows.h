#pragma once

// Registers the update windows with the main window's hidden menu "系统管理(&M)": "系统升级(&D)"
// shows the online update without waiting (the open one, when there is one), "升级模式(&P)"
// shows the update-mode dialog modally. Called once at start, before or after the main window exists.
void RegisterUpdateWindows();
