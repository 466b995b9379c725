#include "FakeOpener.h"
#include "LibreOffice.h"
#include "office/Workbook.h"
#include "reports/HandoverWorkbook.h"
#include "test_handover_fixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <zip.h>

namespace {

using namespace HandoverTesting;

// A workbook read straight from its XML parts, independently of the workbook layer.
class XlsxParts {
public:
    explicit XlsxParts(const QString& path) {
        ok = load(path, "xl/worksheets/sheet1.xml", sheet) && load(path, "xl/styles.xml", styles) &&
             load(path, "xl/workbook.xml", book);
        // Texts are written as shared strings; a copy without any has no such part.
        load(path, "xl/sharedStrings.xml", strings);
    }
    bool ok = false;

    pugi::xml_node root() const { return sheet.child("worksheet"); }
    QString sheetName() const {
        return QString::fromUtf8(
            book.child("workbook").child("sheets").child("sheet").attribute("name").value());
    }
    pugi::xml_node protection() const { return root().child("sheetProtection"); }
    std::set<std::string> merges() const {
        std::set<std::string> out;
        for (pugi::xml_node m : root().child("mergeCells").children("mergeCell"))
            out.insert(m.attribute("ref").value());
        return out;
    }
    // The row's height, 0 when it has none of its own.
    double rowHeight(int row) const {
        const pugi::xml_node r = rowNode(row);
        return r && r.attribute("customHeight").as_bool() ? r.attribute("ht").as_double() : 0;
    }
    // A number cell's value as written.
    bool isNumber(int row, int col) const {
        const pugi::xml_node c = cell(row, col);
        const std::string t = c.attribute("t").value();
        return c.child("v") && (t.empty() || t == "n");
    }
    // A cell's text, whether written inline or as a shared string, or a number's value.
    QString text(int row, int col) const {
        const pugi::xml_node c = cell(row, col);
        if (isNumber(row, col)) return QString::fromUtf8(c.child("v").child_value());
        pugi::xml_node holder = c.child("is");
        if (std::string(c.attribute("t").value()) == "s")
            holder = nth(strings.child("sst"), "si", c.child("v").text().as_int(-1));
        QString out;
        for (pugi::xml_node t : holder.children("t"))
            out += QString::fromUtf8(t.child_value());
        for (pugi::xml_node run : holder.children("r"))
            out += QString::fromUtf8(run.child("t").child_value());
        return out;
    }
    double fontSize(int row, int col) const {
        return font(row, col).child("sz").attribute("val").as_double();
    }
    // The line style of one edge ("thin", ...), empty for none.
    std::string border(int row, int col, const char* edge) const {
        const int id = xf(row, col).attribute("borderId").as_int();
        return nth(styles.child("styleSheet").child("borders"), "border", id)
            .child(edge)
            .attribute("style")
            .value();
    }
    std::string alignment(int row, int col, const char* which) const {
        return xf(row, col).child("alignment").attribute(which).value();
    }

private:
    static bool load(const QString& path, const char* name, pugi::xml_document& doc) {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!z) return false;
        zip_stat_t st;
        bool done = false;
        if (zip_stat(z, name, 0, &st) == 0) {
            QByteArray data(qsizetype(st.size), '\0');
            if (zip_file_t* f = zip_fopen(z, name, 0)) {
                done = zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
                zip_fclose(f);
            }
            done = done && doc.load_buffer(data.constData(), size_t(data.size()));
        }
        zip_discard(z);
        return done;
    }
    static pugi::xml_node nth(pugi::xml_node parent, const char* name, int index) {
        for (pugi::xml_node n : parent.children(name))
            if (index-- == 0) return n;
        return {};
    }
    pugi::xml_node rowNode(int row) const {
        for (pugi::xml_node r : root().child("sheetData").children("row"))
            if (r.attribute("r").as_int() == row) return r;
        return {};
    }
    pugi::xml_node cell(int row, int col) const {
        const std::string ref = Sheet::cellName(row, col).toStdString();
        for (pugi::xml_node c : rowNode(row).children("c"))
            if (ref == c.attribute("r").value()) return c;
        return {};
    }
    pugi::xml_node xf(int row, int col) const {
        return nth(styles.child("styleSheet").child("cellXfs"), "xf", cell(row, col).attribute("s").as_int());
    }
    pugi::xml_node font(int row, int col) const {
        return nth(styles.child("styleSheet").child("fonts"), "font",
                   xf(row, col).attribute("fontId").as_int());
    }

    pugi::xml_document sheet, styles, book, strings;
};

const QString Agency = qs("北京长城代理记账有限公司");

class HandoverWorkbookCopy : public HandoverFixture {
protected:
    // The sheet for a client, with items added, copied; the one copy opened.
    QString copyWith(int addedItems, const QString& client = qs("甲公司")) {
        frmPrintAssociateLst* w = openSheet();
        if (!w) return {};
        w->Worksheet->setText(2, 4, client);
        for (int i = 0; i < addedItems; ++i)
            w->cmdNew_Click();
        w->cmdCopyData_Click();
        settle();
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
        EXPECT_EQ(opened().size(), 1);
        return opened().value(0);
    }
    // The copy's own parts and the four merges every copy has.
    void expectEveryCopysHead(const XlsxParts& x) {
        ASSERT_TRUE(x.ok);
        EXPECT_EQ(x.sheetName(), qs("会计交接单"));
        const pugi::xml_node p = x.protection();
        ASSERT_TRUE(p) << "the sheet is protected";
        EXPECT_TRUE(p.attribute("sheet").as_bool());
        for (const char* secret : {"password", "hashValue", "saltValue", "algorithmName", "spinCount"})
            EXPECT_FALSE(p.attribute(secret)) << secret;
        const std::set<std::string> merges = x.merges();
        for (const char* m : {"A1:D1", "A2:D2", "A3:D3", "B4:D4"})
            EXPECT_TRUE(merges.count(m)) << m;
        EXPECT_DOUBLE_EQ(x.fontSize(1, 1), 20);
        // The sheet's own head texts, as the sheet showed them.
        EXPECT_EQ(x.text(1, 1), Agency);
        EXPECT_EQ(x.text(2, 1), qs("2009年会计档案交接记录"));
        EXPECT_EQ(x.text(3, 1), qs("2009年6月10日"));
        EXPECT_EQ(x.text(4, 1), qs("客户名称:"));
        EXPECT_EQ(x.text(4, 2), qs("甲公司"));
    }
};

TEST_F(HandoverWorkbookCopy, TheTemplateHoldsTheFormOnSheet1) {
    Workbook book;
    ASSERT_TRUE(book.open(templatePath())) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{qs("Sheet1")});
    Worksheet* s = book.sheet(qs("Sheet1"));
    ASSERT_TRUE(s);
    SpreadGrid form;
    HandoverSheet::BuildTemplate(form);
    for (int r = 1; r <= 28; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(s->text(r, c), form.text(c, r)) << r << "," << c;
}

TEST_F(HandoverWorkbookCopy, ACopyOfTheFormKeepsTheTemplatesFormatsAndTheTemplateStaysAsItWas) {
    addAgency(Agency);
    const QByteArray before = fileBytes(templatePath());
    const QString copy = copyWith(0);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(exportFolder).absolutePath());
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(qs("甲公司_会计交接单"))) << copy.toStdString();
    const XlsxParts x(copy);
    ASSERT_NO_FATAL_FAILURE(expectEveryCopysHead(x));
    EXPECT_EQ(x.text(19, 1), qs("记账凭证"));
    EXPECT_EQ(x.text(28, 1), qs("本表一式两份：公司一份、客户一份，双方须妥善保存。"));
    // Heights, rules, sizes and alignment are the template's, A1's size aside.
    const XlsxParts original(templatePath());
    ASSERT_TRUE(original.ok);
    for (int r = 1; r <= 28; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(x.rowHeight(r), original.rowHeight(r));
        for (int c = 1; c <= 4; ++c) {
            for (const char* edge : {"left", "top", "right", "bottom"})
                EXPECT_EQ(x.border(r, c, edge), original.border(r, c, edge)) << c << " " << edge;
            if (r > 1 || c > 1) {
                EXPECT_DOUBLE_EQ(x.fontSize(r, c), original.fontSize(r, c)) << c;
            }
            EXPECT_EQ(x.alignment(r, c, "horizontal"), original.alignment(r, c, "horizontal")) << c;
        }
    }
    EXPECT_EQ(original.border(5, 1, "left"), "thin") << "the template rules its table";
    EXPECT_EQ(fileBytes(templatePath()), before);
    EXPECT_EQ(QDir(file(qs("Dat"))).entryList(QDir::Files), QStringList{qs("ReadKJJJD.DAT")});
    // The cells went through the clipboard, which keeps them.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(qs("记账凭证")));
}

TEST_F(HandoverWorkbookCopy, RowsAddedBeyondTheFormAreRuledSizedAndCentred) {
    addAgency(Agency);
    const QString copy = copyWith(2);
    ASSERT_FALSE(copy.isEmpty());
    const XlsxParts x(copy);
    ASSERT_NO_FATAL_FAILURE(expectEveryCopysHead(x));
    EXPECT_EQ(x.text(19, 1), qs("14"));
    EXPECT_EQ(x.text(20, 1), qs("15"));
    EXPECT_EQ(x.text(21, 1), qs("记账凭证"));
    EXPECT_EQ(x.text(30, 1), qs("本表一式两份：公司一份、客户一份，双方须妥善保存。"));
    // The table ends on row 27, the last month row.
    for (int r = 1; r <= 27; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(x.rowHeight(r), 20);
        for (int c = 1; c <= 4; ++c) {
            for (const char* edge : {"left", "top", "right", "bottom"})
                EXPECT_EQ(x.border(r, c, edge), "thin") << c << " " << edge;
            if (r > 1 || c > 1) {
                EXPECT_DOUBLE_EQ(x.fontSize(r, c), 12) << c;
            }
        }
    }
    for (int r : {26, 27})
        for (int c = 1; c <= 4; ++c) {
            EXPECT_EQ(x.alignment(r, c, "horizontal"), "center") << r << "," << c;
            EXPECT_EQ(x.alignment(r, c, "vertical"), "center") << r << "," << c;
        }
    const XlsxParts original(templatePath());
    EXPECT_DOUBLE_EQ(x.rowHeight(28), original.rowHeight(28))
        << "below the table the template's heights stay";
    EXPECT_NE(x.fontSize(28, 1), 12);
}

TEST_F(HandoverWorkbookCopy, RowsThatAddedItemsMovedKeepTheirOwnFormatsAndTheClosingNoteItsMerge) {
    addAgency(Agency);
    const QString copy = copyWith(2);
    ASSERT_FALSE(copy.isEmpty());
    const XlsxParts x(copy);
    ASSERT_TRUE(x.ok);
    // The signature row stands where the template has its closing note; it is centred as the sheet
    // shows it, not set to the left as the note is.
    EXPECT_EQ(x.text(28, 1), qs("移交人:"));
    EXPECT_EQ(x.text(28, 3), qs("接交人:"));
    const XlsxParts original(templatePath());
    ASSERT_EQ(original.alignment(28, 1, "horizontal"), "left");
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(x.alignment(28, c, "horizontal"), "center") << c;
    // The closing note spans the sheet's four columns where it now stands.
    EXPECT_EQ(x.text(30, 1), qs("本表一式两份：公司一份、客户一份，双方须妥善保存。"));
    EXPECT_TRUE(x.merges().count("A30:D30"));
    EXPECT_FALSE(x.merges().count("A28:D28"));
    // The items are numbered with numbers, the form's and the added ones alike.
    for (int r = 6; r <= 20; ++r) {
        EXPECT_TRUE(x.isNumber(r, 1)) << r;
        EXPECT_EQ(x.text(r, 1), QString::number(r - 5)) << r;
    }
    EXPECT_FALSE(x.isNumber(21, 1));
}

TEST_F(HandoverWorkbookCopy, LibreOfficeReadsThePastedRows) {
    if (!LibreOffice::available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    addAgency(Agency);
    const QString copy = copyWith(2);
    ASSERT_FALSE(copy.isEmpty());
    const QStringList rows = LibreOffice::firstSheetRows(copy, dir.path());
    ASSERT_GE(rows.size(), 30);
    EXPECT_EQ(rows[0].split(u',').value(0), Agency);
    EXPECT_EQ(rows[1].split(u',').value(0), qs("2009年会计档案交接记录"));
    EXPECT_EQ(rows[3], qs("客户名称:,甲公司,,"));
    EXPECT_EQ(rows[4], qs("序号,会计档案名称,数量,备注"));
    EXPECT_EQ(rows[18], qs("14,,,"));
    EXPECT_EQ(rows[20], qs("记账凭证,数量,记账凭证,数量"));
    EXPECT_EQ(rows[29].split(u',').value(0), qs("本表一式两份：公司一份、客户一份，双方须妥善保存。"));
}

TEST_F(HandoverWorkbookCopy, WithoutTheAgencysRowNothingIsCopiedOrOpened) {
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    QApplication::clipboard()->setText(qs("用户自己的剪贴板"));
    const QByteArray before = fileBytes(templatePath());
    w->cmdCopyData_Click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(exported().isEmpty()) << exported().join(u'|').toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), qs("用户自己的剪贴板"));
    EXPECT_EQ(fileBytes(templatePath()), before);
}

TEST_F(HandoverWorkbookCopy, AMissingOrBrokenTemplateIsAnInternalErrorAndLeavesNoCopy) {
    addAgency(Agency);
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    for (const char* content : {static_cast<const char*>(nullptr), "PK no workbook", ""}) {
        SCOPED_TRACE(content ? content : "missing");
        seams->messages->shown.clear();
        QFile::remove(templatePath());
        if (content) writeFile(qs("Dat/ReadKJJJD.DAT"), QByteArray(content));
        w->cmdCopyData_Click();
        EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
        EXPECT_TRUE(opened().isEmpty());
        EXPECT_TRUE(exported().isEmpty()) << exported().join(u'|').toStdString();
    }
}

TEST_F(HandoverWorkbookCopy, ACopyThatCannotBeOpenedIsAnInternalErrorAndIsRemoved) {
    addAgency(Agency);
    seams->launcher->succeed = false;
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    w->cmdCopyData_Click();
    EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
    EXPECT_TRUE(exported().isEmpty()) << exported().join(u'|').toStdString();
}

TEST_F(HandoverWorkbookCopy, TheDesktopsOpenerDecidesWhetherTheCopyWasOpened) {
    addAgency(Agency);
    frmPrintAssociateLst* w = openSheet();
    ASSERT_TRUE(w);
    {
        // xdg-open's "no method available": the copy was shown to nobody.
        FakeOpener opener(FakeOpener::FindsNothing);
        w->cmdCopyData_Click();
        EXPECT_EQ(opener.handed().size(), 1);
        EXPECT_EQ(shownTexts(), QStringList{qs("程序发生内部错误！")});
        EXPECT_TRUE(exported().isEmpty()) << exported().join(u'|').toStdString();
    }
    seams->messages->shown.clear();
    FakeOpener opener(FakeOpener::Opens);
    w->cmdCopyData_Click();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    ASSERT_EQ(exported().size(), 1);
    EXPECT_EQ(opener.handed(), QStringList{QDir(exportFolder).absoluteFilePath(exported()[0])});
}

} // namespace
