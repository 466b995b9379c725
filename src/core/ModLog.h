#pragma once

#include <QString>

namespace ModLog {

// Appends one line to Logs\yyyyMMdd.log of the program folder: the time as "yyyyMMdd hh:mm:ss",
// seven blanks, then the text, in GB18030 with CR LF. Never fails towards the caller.
void WriteLog(const QString& text);

// A text from outside the console (a client's file and its name, a service's answer) as it may
// stand in a log line: each control character as a visible escape ("\r", "\n", otherwise "\xNN"),
// so that no such text breaks its line or writes lines of its own.
QString EscapeControls(const QString& text);

// The date and time in the general form used inside log texts.
QString GeneralNow();

} // namespace ModLog
