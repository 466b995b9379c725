#pragma once

#include <QString>

// The program folder: the folder of the executable unless a test points it elsewhere.
// Every path of the console is relative to it and is built at the moment of use.
namespace ProgramFolder {

// The program folder, without a trailing separator.
QString root();
// Points the program folder at another folder (tests); an empty text returns to the executable's folder.
void setRoot(const QString& folder);

// Resolves a path relative to the program folder, written with "\" or "/" as separators.
// Each piece is matched exactly first, then ignoring case among the existing entries; pieces that do
// not exist yet are kept as written, so a file that is created lands in the existing folder whatever
// its case. A leading separator is allowed ("\DB\Admin.zov").
QString path(const QString& relative);

// Resolves a path the same way, piece by piece: a full path below the filesystem root, a relative
// one against the program folder (never against the current folder).
QString resolve(const QString& absolute);

// Resolves a relative path that comes from a settings file or from data as path() does, but only
// inside the program folder: a path that leads out of it, by "..", from the root or through a
// link, gives the empty text, which callers treat as a missing file.
QString confined(const QString& relative);

} // namespace ProgramFolder
