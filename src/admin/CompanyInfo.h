#pragma once

#include <QString>
#include <array>
#include <optional>

// The agency's own company information: the one row of TBL_ProxyCompInfo that the settings wizard
// writes, with the wizard's rules for typing and checking it.
namespace CompanyInfo {

// The seven texts in the order of the table's columns and of the wizard's boxes.
enum Field { Name, Corporation, Tel, Address, Fax, Postcode, Email, FieldCount };
using Texts = std::array<QString, FieldCount>;

// The longest input of each box.
int MaxLength(Field field);

// What a box keeps of a typed character (0 drops it), by the box it is typed into. Backspace (8)
// is kept everywhere; the postcode box filters on change instead (PostcodeKeepsChange).
int FilterKey(Field field, int keyAscii);
// Whether Ctrl+V empties the clipboard in the box (it never pastes in the name, corporation,
// address, e-mail, telephone and fax boxes).
bool CtrlVEmptiesClipboard(Field field);
// Whether pressing the right mouse button in the box empties the clipboard.
bool RightButtonEmptiesClipboard(Field field);
// A change of the postcode box stands when the last key typed was a digit or Backspace.
bool PostcodeKeepsChange(int lastKeyAscii);
// Whether a key's character counts as a key typed into a box (the postcode's last key). X delivers
// Delete as the character 127, yet Delete is no typed character: it only removes one.
bool IsTypedCharacter(int keyAscii);
// Whether a key's character is printable, and so judged by FilterKey: control characters, Delete
// (127) and keys without a character (arrows, Home, End) are let through by every box.
bool IsPrintableCharacter(int keyAscii);

// The e-mail rule, on the text as typed less its last character: a dot and an at sign, the first
// at sign not directly before or after the first dot.
bool IsEmailAccepted(const QString& typed);

struct Refusal {
    Field field;
    QString message;
};
// The checks in the order they are made; the first one that fails.
std::optional<Refusal> Check(const Texts& texts);

// True when the business database was read and holds no company name: a new installation, which
// the wizard asks for its company first. A database that cannot be read tells nothing of the kind,
// so it is false then (the failure is logged, nothing is shown).
bool IsUnset();

enum class SaveResult { Saved, NotWritten, Failed };
// Replaces every row of the table by one row of the texts as typed, in one transaction on a
// connection of its own: a save that fails leaves the previous row in place. NotWritten when the
// insert wrote no single row ("提交信息失败" has been shown); Failed after a failure that the data
// layer or this routine has reported with the internal-error box.
SaveResult Save(const Texts& texts);

} // namespace CompanyInfo
