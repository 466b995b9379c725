#pragma once

#include <QString>

namespace ModLog {

// Appends one line to Logs\yyyyMMdd.log of the program folder: the time as "yyyyMMdd hh:mm:ss",
// seven blanks, then the text, in GB18030 with CR LF. Never fails towards the caller.
void WriteLog(const QString& text);

// The date and time in the general form used inside log texts.
QString GeneralNow();

} // namespace ModLog
