#include "office/OfficeAutomation.h"

#include "core/Seams.h"
#include "office/SheetLoader.h"
#include "sheet/SheetTransfer.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace OfficeAutomation {
namespace {

QString& exportOverride() {
    static QString folder;
    return folder;
}

// A file name takes at most 255 bytes on the usual file systems; the date and time, a number and the
// suffix follow the base.
constexpr qsizetype MaxBaseBytes = 200;

QString plainFileName(const QString& name) {
    QString out;
    for (const QChar ch : name) {
        const bool bad = ch.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(ch);
        out += bad ? QChar(u'_') : ch;
    }
    out = out.trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    // A longer name keeps its beginning, cut after a whole character.
    qsizetype bytes = 0, kept = 0;
    while (kept < out.size()) {
        const qsizetype n = out.at(kept).isHighSurrogate() && kept + 1 < out.size() ? 2 : 1;
        bytes += QFile::encodeName(out.mid(kept, n)).size();
        if (bytes > MaxBaseBytes) break;
        kept += n;
    }
    out = out.left(kept).trimmed();
    return out.isEmpty() ? QStringLiteral("工作簿") : out;
}

} // namespace

QString ExportFolder() {
    if (!exportOverride().isEmpty()) return exportOverride();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return documents + QStringLiteral("/ZovManager/导出");
}

void SetExportFolder(const QString& folder) {
    exportOverride() = folder;
}

ExcelWorkbook::ExcelWorkbook() : book_(std::make_unique<Workbook>()) {}
ExcelWorkbook::~ExcelWorkbook() = default;

bool ExcelWorkbook::fail(int number, const QString& description) {
    errorNumber_ = number;
    errorDescription_ = description;
    return false;
}

bool ExcelWorkbook::openTemplate(const QString& templatePath, const QString& copyName) {
    errorNumber_ = 0;
    errorDescription_.clear();
    copyPath_.clear();
    const QFileInfo source(templatePath);
    if (!source.isFile())
        return fail(ErrorApplication,
                    QStringLiteral("找不到模板文件“%1”。").arg(QDir::toNativeSeparators(templatePath)));

    const QString folder = ExportFolder();
    if (!QDir().mkpath(folder))
        return fail(ErrorApplication,
                    QStringLiteral("无法创建导出文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    const QString base = plainFileName(copyName.isEmpty() ? source.completeBaseName() : copyName) + u'_' +
                         Seams::clock().now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString target = folder + u'/' + base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + u'/' + base + u'_' + QString::number(n) + QStringLiteral(".xlsx");

    // The template is only ever copied; every write goes to the copy.
    if (!QFile::copy(templatePath, target))
        return fail(ErrorApplication,
                    QStringLiteral("无法复制模板文件“%1”。").arg(QDir::toNativeSeparators(templatePath)));
    QFile::setPermissions(target,
                          QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!book_->open(target)) {
        QFile::remove(target);
        return fail(ErrorApplication, book_->errorString());
    }
    copyPath_ = target;
    return true;
}

Worksheet* ExcelWorkbook::worksheet(const QString& name) {
    if (!book_->isOpen()) {
        fail(ErrorApplication, QStringLiteral("没有打开的工作簿。"));
        return nullptr;
    }
    Worksheet* sheet = book_->sheet(name);
    if (!sheet) fail(ErrorSubscriptOutOfRange, QStringLiteral("下标越界：") + book_->errorString());
    return sheet;
}

bool ExcelWorkbook::show() {
    if (!book_->isOpen() || copyPath_.isEmpty())
        return fail(ErrorApplication, QStringLiteral("没有打开的工作簿。"));
    if (!book_->save(copyPath_)) return fail(ErrorApplication, book_->errorString());
    if (!Seams::launcher().openDocument(copyPath_)) {
        // A copy that nobody gets to see is no use to anyone.
        QFile::remove(copyPath_);
        return fail(ErrorApplication,
                    QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(copyPath_)));
    }
    return true;
}

bool ClipboardBlock(WorkbookSheet& block) {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(SheetTransfer::BlockMimeType()) &&
           SheetTransfer::DecodeBlock(mime->data(SheetTransfer::BlockMimeType()), block);
}

bool PasteClipboard(Worksheet& sheet, int row, int column) {
    if (row < 1 || column < 1) return false;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return false;
    WorkbookSheet block;
    if (ClipboardBlock(block)) {
        sheet.paste(row, column, block);
        return true;
    }
    if (!mime->hasText()) return false;
    const QList<QStringList> rows = SpreadGrid::fromTabText(mime->text());
    if (rows.isEmpty()) return false;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.setText(row + r, column + c, rows[r][c]);
    return true;
}

std::vector<FoundFile> FindFiles(const QString& folder, bool* folderFound) {
    std::vector<FoundFile> files;
    // Read with the system's own calls: Qt's listing turns a name that is not UTF-8 into one that
    // names no file.
    const QByteArray base = QFile::encodeName(QDir(folder).absolutePath());
    DIR* dir = folder.isEmpty() ? nullptr : ::opendir(base.constData());
    if (folderFound) *folderFound = dir != nullptr;
    if (!dir) return files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        const QByteArray path = base + '/' + name;
        struct stat st;
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back({path, name});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return files;
}

bool OpenDocument(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return Seams::launcher().openDocument(path);
}

} // namespace OfficeAutomation
