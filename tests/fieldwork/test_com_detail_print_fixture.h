#pragma once

#include "LibreOffice.h"
#include "PdfReader.h"

// A program folder whose Dat holds the record sheet templates as the build packs them, an export
// folder and a PDF printer of the test's own, and the print preview captured while it is "open".

#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "frame/frmLoading.h"
#include "office/OfficeAutomation.h"
#include "office/SheetLoader.h"
#include "office/Workbook.h"
#include "sheet/Paginator.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#ifndef ZOV_BUILT_DAT_DIR
#error "ZOV_BUILT_DAT_DIR names the Dat folder the build packs the templates into"
#endif

namespace RecordPrintTesting {

using CellTexts = QMap<QString, QString>; // "A1" -> text

inline QString cellName(int row, int col) {
    return Sheet::cellName(row, col);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// count texts that differ from each other and from every label ("值000", "值001", ...).
inline QStringList distinctValues(int count) {
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QStringLiteral("值%1").arg(i, 3, 10, QChar(u'0'));
    return values;
}

// What the preview was handed, read while it was open.
struct Handed {
    int rows = 0, cols = 0;
    CellTexts texts; // every non-empty cell
    QList<CellSpan> spans;
    PageSetup page;
    bool ok = false;
};

inline CellTexts gridTexts(const SpreadGrid& grid) {
    CellTexts out;
    for (int r = 1; r <= grid.maxRows(); ++r)
        for (int c = 1; c <= grid.maxCols(); ++c)
            if (!grid.text(c, r).isEmpty()) out[cellName(r, c)] = grid.text(c, r);
    return out;
}

inline CellTexts sheetTexts(const Worksheet& sheet) {
    CellTexts out;
    const Sheet::Range used = sheet.usedRange();
    for (int r = 1; r <= used.lastRow; ++r)
        for (int c = 1; c <= used.lastColumn; ++c)
            if (!sheet.text(r, c).isEmpty()) out[cellName(r, c)] = sheet.text(r, c);
    return out;
}

// Every cell is what `written` says, and every other cell what the template has.
inline void expectCells(const CellTexts& actual, const CellTexts& templ, const CellTexts& written) {
    for (auto it = written.begin(); it != written.end(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
    CellTexts rest = actual, templateRest = templ;
    for (const QString& key : written.keys()) {
        rest.remove(key);
        templateRest.remove(key);
    }
    EXPECT_EQ(rest, templateRest) << "cells the record leaves alone";
}

class RecordPrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        seams = std::make_unique<TestSeams::Installed>();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Dat"))));
        for (const char* name : {"wqb1.ss6", "wqb1.dat", "wqb2.ss6", "wqb2.dat"}) {
            const QString file = QString::fromUtf8(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZOV_BUILT_DAT_DIR "/") + file, datFile(file)))
                << name << " is not in the built program folder";
        }
        ProgramFolder::setRoot(dir.path());
        exportFolder = dir.filePath(QStringLiteral("导出"));
        OfficeAutomation::SetExportFolder(exportFolder);
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter& printer = Paginator::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(pdf);
        seams->dialogs->onExec = [this](QDialog* d) { return onPreview(d); };
    }
    void TearDown() override {
        settle();
        OfficeAutomation::SetExportFolder(QString());
        ProgramFolder::setRoot(QString());
        seams.reset();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool noticeShown() { return frmLoading::instance() && frmLoading::instance()->isVisible(); }

    QString datFile(const QString& name) const { return dir.filePath(QStringLiteral("Dat/") + name); }

    // The template's own texts: the saved sheet as a grid loads it, the workbook's "Sheet1".
    CellTexts layoutTexts(const QString& name) const {
        SpreadGrid grid;
        EXPECT_TRUE(SheetLoader::LoadSavedSheet(grid, datFile(name)));
        return gridTexts(grid);
    }
    CellTexts workbookTexts(const QString& path) const {
        Workbook book;
        EXPECT_TRUE(book.open(path));
        Worksheet* sheet = book.sheet(QStringLiteral("Sheet1"));
        EXPECT_NE(sheet, nullptr);
        return sheet ? sheetTexts(*sheet) : CellTexts();
    }
    std::vector<Sheet::Range> workbookMerges(const QString& path) const {
        Workbook book;
        EXPECT_TRUE(book.open(path));
        Worksheet* sheet = book.sheet(QStringLiteral("Sheet1"));
        return sheet ? sheet->merges() : std::vector<Sheet::Range>();
    }

    // The copies the desktop was asked to open.
    QStringList opened() const { return seams->launcher->documents; }
    QStringList boxTexts() const {
        QStringList out;
        for (const TestSeams::ShownBox& box : seams->messages->shown)
            out << box.text;
        return out;
    }

    // While the preview is "open": what it was handed, after its load; optionally print from it.
    int onPreview(QDialog* dialog) {
        auto* preview = qobject_cast<frmPrintPreview*>(dialog);
        ++previews;
        if (!preview || !preview->SheetPrint()) return 0;
        preview->Form_Load();
        const SpreadGrid& grid = *preview->SheetPrint();
        handed.rows = grid.maxRows();
        handed.cols = grid.maxCols();
        handed.texts = gridTexts(grid);
        handed.spans = grid.model()->spans();
        handed.page = grid.pageSetup();
        handed.ok = true;
        if (printFromPreview) preview->btnPrint_Click();
        preview->close();
        return 1;
    }

    // LibreOffice's text of the workbook's first sheet, one line per row; empty when it is missing.
    QStringList libreOfficeRows(const QString& workbook) {
        return LibreOffice::firstSheetRows(workbook, dir.path());
    }

    // The page the preview was handed: no margin but the left one (inches), no border or headers, in
    // colour.
    void expectPageSettings(double marginLeft) const {
        EXPECT_EQ(handed.page.marginTop, 0);
        EXPECT_EQ(handed.page.marginLeft, marginLeft * 1440);
        EXPECT_EQ(handed.page.marginRight, 0);
        EXPECT_EQ(handed.page.marginBottom, 0);
        EXPECT_FALSE(handed.page.printBorder);
        EXPECT_FALSE(handed.page.printColHeaders);
        EXPECT_FALSE(handed.page.printRowHeaders);
        EXPECT_TRUE(handed.page.printColor);
    }

    // One copy was opened, in the export folder, named after the company, without any box.
    void expectOneCopy(const QString& namePrefix, QString& copy) const {
        ASSERT_EQ(opened().size(), 1) << boxTexts().join(u'|').toStdString();
        copy = opened().first();
        EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(exportFolder).absolutePath());
        EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(namePrefix)) << copy.toStdString();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    }

    // LibreOffice reads every written cell of the one opened copy as the record wrote it.
    void expectLibreOfficeReads(const CellTexts& expected, int rowCount) {
        ASSERT_EQ(opened().size(), 1);
        const QStringList rows = libreOfficeRows(opened().first());
        ASSERT_GE(rows.size(), rowCount);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            int row = 0, col = 0;
            ASSERT_TRUE(Sheet::parseCellName(it.key(), row, col));
            const QStringList fields = rows[row - 1].split(u',');
            ASSERT_GE(fields.size(), col) << rows[row - 1].toStdString();
            EXPECT_EQ(fields[col - 1], it.value()) << it.key().toStdString();
        }
    }

    // A preview without a printer: no preview, one box "请先连接打印机。" with the program's title.
    void expectNoPrinterBox(bool previewed) const {
        EXPECT_FALSE(previewed);
        EXPECT_EQ(previews, 0);
        ASSERT_EQ(seams->messages->shown.size(), 1);
        EXPECT_EQ(seams->messages->shown[0].text, QStringLiteral("请先连接打印机。"));
        EXPECT_EQ(seams->messages->shown[0].title, ModCommon::AppTitle());
    }

    // A copy that fails on its workbook template: one "错误号:1004" box, shown while the export notice
    // is up; the notice is closed afterwards and nothing is opened.
    void expectTemplateFailure(const std::function<void()>& copy, TestSeams::ShownBox& shown) {
        noticeWhileBox = false;
        seams->messages->onShow = [this](const TestSeams::ShownBox&) { noticeWhileBox = noticeShown(); };
        copy();
        ASSERT_EQ(seams->messages->shown.size(), 1);
        shown = seams->messages->shown.first();
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("错误号:1004\r\n错误描述:")))
            << shown.text.toStdString();
        EXPECT_EQ(shown.title, QStringLiteral("提示信息"));
        EXPECT_TRUE(noticeWhileBox);
        settle();
        EXPECT_FALSE(noticeShown());
        EXPECT_TRUE(opened().isEmpty());
    }

    // Every written cell is the top-left cell of the merged block it belongs to.
    static void expectTopLeft(const QList<CellSpan>& spans, const CellTexts& written) {
        for (const QString& name : written.keys()) {
            int row = 0, col = 0;
            ASSERT_TRUE(Sheet::parseCellName(name, row, col));
            for (const CellSpan& s : spans) {
                if (s.contains(col, row)) {
                    EXPECT_TRUE(s.col == col && s.row == row) << name.toStdString() << " lies inside a merge";
                }
            }
        }
    }
    static void expectTopLeft(const std::vector<Sheet::Range>& merges, const CellTexts& written) {
        QList<CellSpan> spans;
        for (const Sheet::Range& m : merges)
            spans << CellSpan{m.firstColumn, m.firstRow, m.columnCount(), m.rowCount()};
        expectTopLeft(spans, written);
    }

    QTemporaryDir dir;
    std::unique_ptr<TestSeams::Installed> seams;
    QString exportFolder;
    QString pdf;
    bool printFromPreview = false;
    int previews = 0;
    Handed handed;
    bool noticeWhileBox = false;
};

} // namespace RecordPrintTesting
