#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>
#include <functional>

class QColor;
class QFrame;
class QLineEdit;
class QWidget;

namespace ModCommon {

// The title of boxes that carry the program's own name rather than "提示信息".
QString AppTitle();

// The common message box of the business windows, titled "提示信息"; returns the answer, 0 when the
// box could not be shown.
int ShowMsg(const QString& text, int buttons);

// The context followed directly by "程序发生内部错误！", OK only, no icon.
void ShowInternalError(const QString& context = QString());

// Key filters. A key code is the character code a box hands to its key-press handler; 0 swallows it.
void FilterDigitKey(QLineEdit* box, int& keyAscii);
int FilterAlnumKey(int keyAscii);
int FilterQuoteKey(int keyAscii);
// Enter in a window whose fields are walked with it: a focused button of the window takes it as its
// click, anywhere else the window moves on (its focusNextChild). False, doing nothing, for any
// other key.
bool EnterMovesOn(QWidget* window, int key, const std::function<void()>& moveOn);
// Key preview: the window's own event filter sees the events of the window and of every control it
// holds now, before those controls do.
void PreviewKeys(QWidget* window);
// Places a control by a geometry given in twips, as window layouts are written.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);

// Typing limits count UTF-16 units, as the boxes always did, but never keep half a character: a
// character outside the BMP that a limit would cut in two is left out whole.
QString LeftWhole(const QString& text, qsizetype limit);
// Makes the box drop half a character wherever a cut leaves one (its own length limit cuts pasted
// and typed text by UTF-16 units). The box must have no validator of its own.
void KeepCharactersWhole(QLineEdit* box);
// The box's length limit, never cutting a character in two.
void SetMaxLength(QLineEdit* box, int limit);

// True when the text holds a C0 control character (U+0000 to U+001F). No key types one, and the
// database's LIKE stops reading a pattern at a NUL, so searches refuse them.
bool HasControlCharacter(const QString& text);

// Every apostrophe doubled, for a quoted literal.
QString EscapeQuote(const QString& text);

// The empty text for a database Null, else the value unchanged.
QVariant NullToEmpty(const QVariant& value);

// Window helpers; sizes and positions are in twips (1440 an inch, 15 a pixel).
constexpr int TwipsPerPixel = 15;
void CenterForm(QWidget* window);
void EnforceMinFormSize(QWidget* child, QFrame* line, bool wide);
bool IsOtherChildMaximized(const QString& windowName);
void UnloadFormByName(const QString& windowName, const QString& caption);
QIcon GetAppIcon(const QString& name = QString());
// Fills the widget's background with the colour (the classic BackColor).
void SetBackColor(QWidget* widget, const QColor& colour);
// The colour of a control's text (a label's caption) while it is enabled; disabled, it is drawn in the
// desktop's grey like any disabled control.
void SetForeColor(QWidget* widget, const QColor& colour);

// Files and folders. SetFileAttr and GetSpecialFolderPath throw std::runtime_error on failure; its
// what() is a description for the user (UTF-8).
enum FileAttr { AttrReadOnly = 1, AttrHidden = 2, AttrSystem = 4, AttrArchive = 32 };
bool SetFileAttr(const QString& path, int attributes);
bool MakeFolderPath(const QString& path);
QString GetSpecialFolderPath(int kind);
QString NormalizeUrl(const QString& address, const QString& unused1 = QString(),
                     const QString& unused2 = QString());

// The main window when it exists (found by its name "frmMain"), else nothing.
QWidget* MainWindow();

} // namespace ModCommon

namespace ModFile {
// True when a file, not a folder, exists at the path.
bool FileIsPresent(const QString& path);
} // namespace ModFile

namespace mduGraphic {
// True when at least one printer is installed.
bool HasPrinter();
} // namespace mduGraphic
