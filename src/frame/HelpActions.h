#pragma once

#include <QString>

// The main window's help commands: the help file behind the "帮助" label and the online help of
// the help menu. frmMain calls them from lblHelp's click and MenuHelpOnline.
namespace HelpActions {

// The help server's base address: the first line of db\config\HelpURL.txt (ANSI), without a final
// "/"; the empty text when the file is missing or empty (the download then fails).
QString GetHelpServerURL();

// The help file's address: the base address followed by "/Help/MainHelp.chm".
QString HelpFileURL();

// F1: opens the program's help file, when one was set (an existing MainHelp.chm at the logon's
// load or at the help label's click), in the desktop's default program; otherwise nothing.
void OpenHelpFile();

// The largest help file a download takes: far more than any help file, yet a server that sends
// without end cannot fill the disk.
constexpr qint64 MaxHelpFileBytes = 64 * 1024 * 1024;

// lblHelp: opens MainHelp.chm of the program folder in the desktop's default program; without it,
// offers to download it from the help server (the file is not opened after the download). A
// download that fails or grows beyond MaxHelpFileBytes keeps nothing and shows "下载失败!".
void OpenHelp();

// "在线帮助(&O)": asks the FAQ service for the online help page and opens it in the browser; a
// failed call (no reply) shows "无法访问服务器，请检查网络。", a reply whose payload is not an http
// or https address the internal-error box.
void OpenOnlineHelp();

} // namespace HelpActions
