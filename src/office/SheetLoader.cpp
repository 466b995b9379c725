#include "office/SheetLoader.h"

#include "core/Seams.h"
#include "core/TextCodec.h"
#include "office/Workbook.h"
#include "sheet/SheetTransfer.h"
#include "sheet/SpreadGrid.h"

#include <QFile>

namespace SheetLoader {

bool LoadSavedSheet(const QString& path, WorkbookSheet& content, QString* error) {
    Workbook book;
    Worksheet* sheet = book.open(path) ? book.sheet(0) : nullptr;
    if (!sheet) {
        if (error) *error = book.errorString();
        return false;
    }
    content = sheet->content();
    return true;
}

namespace {

// The grid keeps a text for every cell of its size, so a sheet whose used range reaches far out (one
// stray cell at the sheet's last row and column is enough) would ask for billions of them. Layouts and
// templates are a few pages; anything beyond this many cells is not one.
constexpr qint64 MaxGridCells = qint64(1) << 22;

bool fitsTheGrid(const WorkbookSheet& sheet, QString* error) {
    if (qint64(sheet.rowCount) * qint64(sheet.columnCount + 1) <= MaxGridCells) return true;
    if (error)
        *error = QStringLiteral("工作表“%1”过大（%2 行 %3 列）。")
                     .arg(sheet.name)
                     .arg(sheet.rowCount)
                     .arg(sheet.columnCount);
    return false;
}

} // namespace

bool LoadSavedSheet(SpreadGrid& grid, const QString& path, QString* error) {
    WorkbookSheet sheet;
    if (!LoadSavedSheet(path, sheet, error) || !fitsTheGrid(sheet, error)) return false;
    grid.loadSheet(SheetTransfer::ToGridContent(sheet));
    return true;
}

ExcelImport::ExcelImport() = default;
ExcelImport::~ExcelImport() = default;

void ExcelImport::log(const QString& text) {
    if (logFile_.isEmpty()) return;
    QFile file(logFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString line = Seams::clock().now().toString(QStringLiteral("yyyyMMdd hh:mm:ss")) +
                         QStringLiteral("       ") + text + QStringLiteral("\r\n");
    file.write(TextCodec::toAnsi(line));
}

bool ExcelImport::open(const QString& path, const QString& logFile) {
    logFile_ = logFile;
    path_ = path;
    auto book = std::make_unique<Workbook>();
    if (!book->open(path)) {
        error_ = book->errorString();
        book_.reset();
        log(QStringLiteral("打开工作簿失败：") + error_);
        return false;
    }
    book_ = std::move(book);
    error_.clear();
    log(QStringLiteral("打开工作簿：") + path);
    return true;
}

bool ExcelImport::listSheets(QStringList& names, int& count) {
    if (!book_) {
        error_ = QStringLiteral("没有打开的工作簿。");
        log(QStringLiteral("列出工作表失败：") + error_);
        return false;
    }
    names = book_->sheetNames();
    count = int(names.size());
    log(QStringLiteral("工作表 %1 张：%2").arg(count).arg(names.join(QStringLiteral("，"))));
    return true;
}

bool ExcelImport::importSheet(int index, WorkbookSheet& content) {
    Worksheet* sheet = book_ ? book_->sheet(index) : nullptr;
    if (!sheet) {
        error_ = book_ ? book_->errorString() : QStringLiteral("没有打开的工作簿。");
        log(QStringLiteral("导入工作表失败：") + error_);
        return false;
    }
    content = sheet->content();
    log(QStringLiteral("导入工作表“%1”：%2 行 %3 列")
            .arg(content.name)
            .arg(content.rowCount)
            .arg(content.columnCount));
    return true;
}

bool ExcelImport::importSheet(int index, SpreadGrid& grid) {
    WorkbookSheet sheet;
    if (!importSheet(index, sheet)) return false;
    if (!fitsTheGrid(sheet, &error_)) {
        log(QStringLiteral("导入工作表失败：") + error_);
        return false;
    }
    grid.loadSheet(SheetTransfer::ToGridContent(sheet));
    return true;
}

} // namespace SheetLoader
