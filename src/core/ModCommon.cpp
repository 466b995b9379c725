#include "core/ModCommon.h"

#include "core/ModLog.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QValidator>
#include <QWidget>
#include <stdexcept>

namespace ModCommon {

QString AppTitle() {
    return Seams::ConsoleName();
}

int ShowMsg(const QString& text, int buttons) {
    try {
        return Seams::messages().show(text, buttons, QStringLiteral("提示信息"));
    } catch (...) {
        return Seams::AnswerNone;
    }
}

void ShowInternalError(const QString& context) {
    ShowMsg(context + QStringLiteral("程序发生内部错误！"), 0);
}

void FilterDigitKey(QLineEdit* /*box*/, int& keyAscii) {
    if (keyAscii == 13 || keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9')) return;
    keyAscii = 0;
}

int FilterAlnumKey(int keyAscii) {
    if (keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'Z') ||
        (keyAscii >= 'a' && keyAscii <= 'z'))
        return keyAscii;
    return 0;
}

int FilterQuoteKey(int keyAscii) {
    return keyAscii == 39 ? 0 : keyAscii;
}

bool EnterMovesOn(QWidget* window, int key, const std::function<void()>& moveOn) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        button && button->window() == window)
        button->click();
    else
        moveOn();
    return true;
}

void PreviewKeys(QWidget* window) {
    if (!window) return;
    window->installEventFilter(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(window);
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

QString LeftWhole(const QString& text, qsizetype limit) {
    if (limit < 0 || text.size() <= limit) return text;
    QString out = text.left(limit);
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
    return out;
}

namespace {

// Takes every unpaired surrogate out of the text, keeping the cursor on the same character.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = 0; i < input.size();) {
            const QChar c = input.at(i);
            const bool paired = c.isHighSurrogate() ? i + 1 < input.size() && input.at(i + 1).isLowSurrogate()
                                : c.isLowSurrogate() ? i > 0 && input.at(i - 1).isHighSurrogate()
                                                     : true;
            if (paired) {
                ++i;
                continue;
            }
            input.remove(i, 1);
            if (pos > i) --pos;
        }
        return Acceptable;
    }
};

} // namespace

void KeepCharactersWhole(QLineEdit* box) {
    if (box) box->setValidator(new WholeCharacters(box));
}

void SetMaxLength(QLineEdit* box, int limit) {
    if (!box) return;
    box->setMaxLength(limit);
    KeepCharactersWhole(box);
}

bool HasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20) return true;
    return false;
}

QString EscapeQuote(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QVariant NullToEmpty(const QVariant& value) {
    return value.isNull() ? QVariant(QString()) : value;
}

QWidget* MainWindow() {
    if (!qApp) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain")) return w;
    return nullptr;
}

namespace {
// The frame that is moved and sized for a window: its MDI frame when it lives in one.
QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

QList<QMdiSubWindow*> childFrames() {
    QList<QMdiSubWindow*> frames;
    if (!qApp) return frames;
    for (QWidget* top : QApplication::topLevelWidgets())
        frames += top->findChildren<QMdiSubWindow*>();
    return frames;
}
} // namespace

void CenterForm(QWidget* window) {
    try {
        if (!window) throw std::runtime_error("no window");
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen) throw std::runtime_error("no screen");
        // A window laid out but not yet sized would only take its layout's size when shown,
        // after the move; give it that size now so the centre is the one it will have.
        if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
        const QRect area = screen->geometry();
        const QSize size = window->frameGeometry().size();
        window->move(area.x() + (area.width() - size.width()) / 2,
                     area.y() + (area.height() - size.height()) / 2);
    } catch (...) {
        ShowInternalError(QStringLiteral("设置窗体的位置时"));
    }
}

void EnforceMinFormSize(QWidget* child, QFrame* line, bool wide) {
    if (!child) return;
    QWidget* main = MainWindow();
    if (main && main->isMinimized()) return;
    QWidget* frame = frameOf(child);
    if (!frame->isMinimized() && !frame->isMaximized()) {
        // Rounded up, so the window is never a fraction of a pixel below its minimum in twips.
        const auto pixels = [](int twips) { return (twips + TwipsPerPixel - 1) / TwipsPerPixel; };
        const int minWidth = pixels(wide ? 10800 : 5400);
        const int minHeight = pixels(6800);
        QSize size = frame->size();
        if (size.width() < minWidth) size.setWidth(minWidth);
        if (size.height() < minHeight) size.setHeight(minHeight);
        if (size != frame->size()) frame->resize(size);
    }
    if (line) line->resize(child->width() - line->x(), line->height());
}

bool IsOtherChildMaximized(const QString& windowName) {
    for (QMdiSubWindow* frame : childFrames()) {
        QWidget* w = frame->widget();
        if (!w || !frame->isMaximized()) continue;
        if (w->objectName() != windowName) return true;
    }
    return false;
}

void UnloadFormByName(const QString& windowName, const QString& caption) {
    if (!qApp) return;
    QList<QWidget*> matches;
    const auto matchesName = [&](QWidget* w) {
        if (w->objectName().compare(windowName, Qt::CaseInsensitive) != 0) return false;
        return caption.isEmpty() || w->windowTitle().compare(caption, Qt::CaseInsensitive) == 0;
    };
    for (QWidget* w : QApplication::topLevelWidgets())
        if (matchesName(w)) matches << w;
    for (QMdiSubWindow* frame : childFrames())
        if (frame->widget() && matchesName(frame->widget())) matches << frame->widget();
    for (QWidget* w : matches) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->close();
        } else {
            w->close();
        }
    }
}

QIcon GetAppIcon(const QString& /*name*/) {
    const QString file = ProgramFolder::path(QStringLiteral("Main.ico"));
    if (!QFileInfo(file).isFile()) return {};
    QIcon icon(file);
    if (icon.availableSizes().isEmpty()) return {};
    return icon;
}

void SetBackColor(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void SetForeColor(QWidget* widget, const QColor& colour) {
    // The colour of a control that may be used: a disabled one keeps the desktop's grey.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    widget->setPalette(pal);
}

bool SetFileAttr(const QString& path, int attributes) {
    QFileInfo info(path);
    // What the user is shown when this fails: what and where, in the console's language.
    if (!info.exists()) throw std::runtime_error((QStringLiteral("找不到文件：") + path).toStdString());
    // Only the read-only bit has a meaning here: it maps to the write permissions.
    QFile::Permissions perms = QFile::permissions(path);
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteUser;
    if (attributes & AttrReadOnly)
        perms &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    else
        perms |= writeBits;
    if (!QFile::setPermissions(path, perms))
        throw std::runtime_error((QStringLiteral("无法更改文件的属性：") + path).toStdString());
    return true;
}

bool MakeFolderPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList pieces = p.split(QLatin1Char('/'));
    QString current = pieces.value(0);
    for (int i = 1; i < pieces.size(); ++i) {
        current += QLatin1Char('/') + pieces.at(i);
        const QFileInfo info(current);
        if (info.isDir()) continue;
        QString failure;
        if (info.exists())
            failure = QStringLiteral("文件已存在");
        else if (!QDir().mkdir(current))
            failure = QStringLiteral("无法创建文件夹 ") + current;
        if (!failure.isEmpty()) {
            ModLog::WriteLog(QStringLiteral("Err in CreateFolder Description is: ") + failure +
                             QStringLiteral(" DateTime:") + ModLog::GeneralNow());
            return false;
        }
    }
    return true;
}

QString GetSpecialFolderPath(int kind) {
    QString folder;
    switch (kind) {
    case 0: // stands in for the Windows folder: a per-user folder of the console's own
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/ZovManager");
        break;
    case 1:
        folder = QStringLiteral("/usr/bin");
        break;
    case 2:
        folder = QDir::tempPath();
        break;
    default:
        throw std::runtime_error("unknown special folder");
    }
    if (!QDir().mkpath(folder)) throw std::runtime_error("special folder unavailable");
    return folder;
}

QString NormalizeUrl(const QString& address, const QString&, const QString&) {
    if (address.size() < 7) return address;
    // Everything up to and including "://" is kept as it is, whatever the scheme's length.
    const qsizetype mark = address.indexOf(QStringLiteral("://"));
    const qsizetype keep = mark > 0 ? mark + 3 : 6;
    QString rest = address.mid(keep);
    rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    return address.left(keep) + rest;
}

} // namespace ModCommon

namespace ModFile {
bool FileIsPresent(const QString& path) {
    return QFileInfo(path).isFile();
}
} // namespace ModFile

namespace mduGraphic {
bool HasPrinter() {
    return Seams::printers().hasPrinter();
}
} // namespace mduGraphic
