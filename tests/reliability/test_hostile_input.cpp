// Every box that reaches SQL, a file name or a workbook, driven with every hostile text as a user
// puts it there (pasted, and typed key by key): the command that takes the text on either stores
// exactly what the box holds and reads it back unchanged, or refuses it with the window's own
// message. Either way no other row of any table changes, no file is written outside the folder the
// command writes to, and a workbook copy holds the text as text, never as a formula.

#include "HostileTexts.h"
#include "ReliabilityFixture.h"

#include "admin/FrmConfig.h"
#include "admin/frmUserEdit.h"
#include "admin/frmUserList.h"
#include "billing/CheckedDatePicker.h"
#include "billing/ContractStore.h"
#include "billing/CustomerFeeList.h"
#include "billing/frmContractManage.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "billing/frmGatherManage.h"
#include "fieldwork/ComDetailPrint.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/ComFlowPrint.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/frmComDetail.h"
#include "fieldwork/frmComFlow.h"
#include "frame/StoredDateEdit.h"
#include "office/Workbook.h"
#include "reports/HandoverSheet.h"
#include "reports/HandoverWorkbook.h"
#include "reports/frmLookLog.h"
#include "reports/frmLookLogSelect.h"
#include "reports/frmPrintAssociateLst.h"
#include "reports/frmWorkView.h"
#include "sheet/SpreadGrid.h"
#include "sheet/WorkbookSheet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <zip.h>

namespace {

using namespace Reliability;
using HostileTexts::Cut;
using HostileTexts::Only;
using HostileTexts::Typable;
using HostileTexts::Without;
using C = SelectDetailController;

enum class Entry { Paste, Type, Chooser };

const char* entryName(Entry e) {
    return e == Entry::Paste ? "pasted" : e == Entry::Type ? "typed" : "chosen";
}

// A text for a failure message: its length, its start and every character below a blank spelled out.
std::string describe(const QString& text) {
    QString shown;
    for (const QChar c : text.left(60))
        shown +=
            c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')) : QString(c);
    return QStringLiteral("[%1] %2%3")
        .arg(text.size())
        .arg(shown, text.size() > 60 ? QStringLiteral("…") : QString())
        .toStdString();
}

QStringList sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

// A column of a list on the rows that hold a key: the rows listed, less the empty ones that fill
// its page.
QStringList listedTexts(const SpreadGrid* g, int keyColumn, int column) {
    QStringList texts;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!g->text(keyColumn, r).isEmpty()) texts << g->text(column, r);
    return texts;
}

// The text without its last character (a pair outside the BMP counts as one).
QString withoutLast(const QString& text) {
    if (text.isEmpty()) return text;
    const qsizetype n = text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1;
    return text.chopped(n);
}

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Names a search must tell apart from the searched text: the text itself, longer ones starting or
// ending with it, one differing in its last character, one that matches it only where "%" and "_"
// stand for any character, and one unrelated.
QStringList candidates(const QString& text) {
    QStringList names = {text, text + qs("尾"), qs("前") + text + qs("后"), qs("甲公司")};
    if (!text.isEmpty()) names << withoutLast(text) + qs("丙");
    QString wild = text;
    wild.replace(u'%', qs("任意"));
    wild.replace(u'_', qs("某"));
    if (wild != text) names << wild;
    names.removeDuplicates();
    return names;
}

// LIKE's own characters in a text, escaped with "\".
QString likeLiteral(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'%', QStringLiteral("\\%"));
    out.replace(u'_', QStringLiteral("\\_"));
    return out;
}

// ---------------------------------------------------------------- reading a workbook copy

QByteArray zipEntry(zip_t* z, const char* name) {
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

struct WorkbookCopy {
    bool read = false;
    int formulas = 0;             // <f> elements in every worksheet, as the XML says
    QMap<QString, QString> types; // the t attribute of the first sheet's cells, by reference
};

WorkbookCopy readCopy(const QString& path) {
    WorkbookCopy copy;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return copy;
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z, i, 0));
        if (!name.startsWith(QLatin1String("xl/worksheets/")) || !name.endsWith(QLatin1String(".xml")))
            continue;
        const bool first = name == QLatin1String("xl/worksheets/sheet1.xml");
        QXmlStreamReader xml(zipEntry(z, name.toUtf8().constData()));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("f")) ++copy.formulas;
            if (xml.name() == QLatin1String("c") && first)
                copy.types[xml.attributes().value(QLatin1String("r")).toString()] =
                    xml.attributes().value(QLatin1String("t")).toString();
        }
        if (xml.hasError()) {
            zip_close(z);
            return copy;
        }
        copy.read = true;
    }
    zip_close(z);
    return copy;
}

// ---------------------------------------------------------------- the table of boxes

// Where a text goes: a text box, a grid cell, or a date field (its keys go to the field, its text
// is its box's, and it takes the text once the focus leaves it).
struct Target {
    QLineEdit* box = nullptr;
    SpreadGrid* grid = nullptr;
    int col = 0, row = 0;
    QAbstractSpinBox* field = nullptr;
    QString text() const { return box ? box->text() : grid ? grid->text(col, row) : QString(); }
};
Target dateField(QDateEdit* field) {
    return Target{field->findChild<QLineEdit*>(), nullptr, 0, 0, field};
}

class HostileInput;

// One box. What a row needs:
//   show     opens the window with the box ready (and whatever else the command needs filled in
//            with ordinary values), runs `drive` while the window is open - a modal dialog only
//            inside its own loop - and afterwards closes it and removes what the case stored;
//   target   the box;
//   keeps    what the box holds after the text went in, by the window's own rules (its key filter,
//            its paste rule, its typing limit); a box never cuts a character in two;
//   command  the command that takes the text on, given as the user gives it;
//   refusals the window's own messages that refuse the text; notices, those that report success;
//   verify   after a command that was not refused: what it did with the text the box held;
//   change   the one table (and row) the command may change; folders, where it may write files
//            besides the database folder.
struct BoxRow {
    const char* id;
    QList<Entry> entries = {Entry::Paste, Entry::Type};
    std::function<void(HostileInput&, const QString& kept, const std::function<void()>& drive)> show;
    std::function<Target(HostileInput&)> target;
    std::function<QString(HostileInput&, const QString& text, Entry entry)> keeps;
    std::function<void(HostileInput&)> command;
    QStringList refusals;
    QStringList notices;
    std::function<void(HostileInput&, const QString& held)> verify;
    std::function<TableChange(HostileInput&)> change = [](HostileInput&) { return TableChange{}; };
    QStringList folders;
};

const QList<BoxRow>& Rows();

class HostileInput : public ReliabilityFixture, public ::testing::WithParamInterface<int> {
public:
    // The rows drive the windows through these.
    using ReliabilityFixture::addUser;
    using ReliabilityFixture::byLabel;
    using ReliabilityFixture::dir;
    using ReliabilityFixture::execAdmin;
    using ReliabilityFixture::exportPrefix;
    using ReliabilityFixture::main;
    using ReliabilityFixture::press;
    using ReliabilityFixture::programPrefix;
    using ReliabilityFixture::programRoot;
    using ReliabilityFixture::queryAdmin;
    using ReliabilityFixture::seams;
    using ReliabilityFixture::settle;
    using ReliabilityFixture::writeFile;
    static constexpr int TargetKey = 7;
    static constexpr int TypedLength = 300;

    void SetUp() override {
        ReliabilityFixture::SetUp();
        shipWindowPictures(); // the logon window that a submitted wizard opens shows them
        me = signOn(qs("主管甲"), ClsUser::Supervisor);
        QDir().mkpath(sourceFolder());
        shipTemplates(
            {QStringLiteral("wqb1.dat"), QStringLiteral("wqb2.dat"), QStringLiteral("ReadKJJJD.DAT")});
    }
    void TearDown() override {
        seams->dialogs->onExec = [](QDialog*) { return 0; };
        ReliabilityFixture::TearDown();
    }

    // The files a user picks come from here.
    QString sourceFolder() const { return dir.path() + QStringLiteral("/p/q/source"); }

    frmSelectDetail* query() { return byLabel<frmSelectDetail>(&frmMain::lblOutWork); }
    // The stored record of the kind, opened from the query window's list.
    template <class Editor> Editor* openRecord(int kind, int key) {
        frmSelectDetail* q = query();
        q->CmbComFlow->setCurrentIndex(kind);
        q->txtCompanyName->clear();
        q->btnSelect_Click_Action();
        for (int r = 1; r <= q->fpSpread1->maxRows(); ++r)
            if (q->fpSpread1->text(C::KeyColumn, r) == QString::number(key)) {
                q->fpSpread1_DblClick(1, r);
                settle();
                return ChildForm::Instance<Editor>();
            }
        ADD_FAILURE() << "record not listed: " << key;
        return nullptr;
    }
    void storeRecord(int kind, int key, const QString& name) {
        const C::KindInfo& k = C::Info(kind);
        const QString nameColumn =
            kind == C::ErrandKind ? ComDetailRecord::NameColumn() : ComFlowRecord::NameColumn();
        execAdmin(qs("DELETE FROM ") + k.table + qs(" WHERE ") + k.keyColumn + qs(" = ?"), {key});
        execAdmin(qs("INSERT INTO ") + k.table + qs(" (") + k.keyColumn + qs(", ") + nameColumn +
                      qs(") VALUES (?, ?)"),
                  {key, name});
    }
    QString stored(const QString& table, const QString& column, const QString& keyColumn, qint64 key) {
        const QVariantList v = queryAdmin(
            qs("SELECT ") + column + qs(" FROM ") + table + qs(" WHERE ") + keyColumn + qs(" = ?"), {key});
        EXPECT_EQ(v.size(), 1) << table.toStdString() << " " << key;
        return v.value(0).toString();
    }
    // The copies in the export folder.
    QStringList copies() const {
        QStringList out;
        for (const QFileInfo& f : QDir(exportFolder()).entryInfoList(QDir::Files))
            out << f.absoluteFilePath();
        return out;
    }
    void clearCopies() { QDir(exportFolder()).removeRecursively(); }

    // Puts the text into the box as the user does.
    void enter(const Target& t, const QString& text, Entry entry) {
        if (entry == Entry::Chooser) return; // the row's window has asked the file chooser
        QWidget* w = t.field ? static_cast<QWidget*>(t.field)
                     : t.box ? static_cast<QWidget*>(t.box)
                             : t.grid->view();
        if (t.box) t.box->clear();
        w->setFocus();
        settle();
        // After the focus: a grid that gets it may choose its own active cell.
        if (t.grid) t.grid->setActiveCell(t.col, t.row);
        if (entry == Entry::Paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeInto(w, t.grid, text);
        }
        settle();
        if (t.grid) t.grid->commitEdit();
        if (t.field) {
            t.field->clearFocus();
            settle();
        }
    }

    // One key a character, as a keyboard or an input method gives it; a grid opens its cell editor
    // on the first one, which then takes the rest.
    static void typeInto(QWidget* w, SpreadGrid* grid, const QString& text) {
        const QString typable = Typable(text);
        for (qsizetype i = 0; i < typable.size(); ++i) {
            const qsizetype n = typable.at(i).isHighSurrogate() && i + 1 < typable.size() ? 2 : 1;
            const QString one = typable.mid(i, n);
            i += n - 1;
            const char16_t u = one.at(0).unicode();
            Qt::Key key = Qt::Key_unknown;
            if (u >= 0x20 && u < 0x7F) key = Qt::Key(u >= u'a' && u <= u'z' ? u - 32 : u);
            QWidget* to = w;
            if (grid)
                if (auto* editor = grid->view()->findChild<QLineEdit*>(); editor && editor->isVisible())
                    to = editor;
            QTest::sendKeyEvent(QTest::Click, to, key, one, Qt::NoModifier);
        }
    }

    int me = 0;
    QPointer<frmUserEdit> userEditor;
    QPointer<FrmConfig> wizard;
    QPointer<frmCusManage> termsEditor;
    QPointer<frmGatherDetailed> ledger;
    QStringList suggested; // the account-set names the handover sheet suggested
    QString chosenSource;
    QList<RecordSheet::Cell> copyExpected; // what the workbook copy is to hold
};

// The one workbook copy in the export folder: its worksheets read as XML and hold no formula, and
// the cell of the named sheet holds the text as a text cell, shared or inline, never a formula or a
// number.
void expectCopyCell(HostileInput& t, const QString& sheet, int row, int col, const QString& expected) {
    const QStringList copies = t.copies();
    ASSERT_EQ(copies.size(), 1) << "one workbook copy";
    const WorkbookCopy copy = readCopy(copies.front());
    ASSERT_TRUE(copy.read) << "the copy's worksheets read as XML";
    EXPECT_EQ(copy.formulas, 0) << "a formula in the copy";
    Workbook book;
    ASSERT_TRUE(book.open(copies.front()));
    ASSERT_TRUE(book.sheet(sheet)) << sheet.toStdString();
    const QString ref = Sheet::cellName(row, col);
    EXPECT_EQ(book.sheet(sheet)->text(row, col), expected)
        << "copy cell " << ref.toStdString() << ": " << describe(expected);
    if (!expected.isEmpty()) {
        EXPECT_TRUE(copy.types.value(ref) == QStringLiteral("s") ||
                    copy.types.value(ref) == QStringLiteral("inlineStr"))
            << ref.toStdString() << " is of type " << copy.types.value(ref).toStdString();
    }
}

// Runs `drive` inside the dialog of the class that `opening` runs modally, the dialog kept in `open`.
template <class Dialog>
void insideDialog(HostileInput& t, QPointer<Dialog>& open, const std::function<void()>& opening,
                  const std::function<void()>& drive) {
    t.seams->dialogs->onExec = [&open, drive](QDialog* d) {
        open = qobject_cast<Dialog*>(d);
        if (!open) return 0;
        open->show();
        QApplication::setActiveWindow(open);
        HostileInput::settle();
        drive();
        const int result = open ? open->result() : 0;
        if (open) open->hide();
        return result;
    };
    opening();
    t.seams->dialogs->onExec = [](QDialog*) { return 0; };
    QApplication::setActiveWindow(t.main.get());
    HostileInput::settle();
}

// ---------------------------------------------------------------- what boxes keep

// A record editor keeps no apostrophe: a typed one is dropped, a pasted text loses its own after
// the limit has cut it.
QString recordKeeps(const QString& text, Entry e, int limit) {
    return e == Entry::Paste ? Without(Cut(text, limit), qs("'"))
                             : Cut(Without(Typable(text), qs("'")), limit);
}
QString plainKeeps(const QString& text, Entry e, int limit) {
    return Cut(e == Entry::Paste ? text : Typable(text), limit);
}

// ---------------------------------------------------------------- the field-work rows

// The workbook cell that receives value `index` of the record, with the label before it.
template <class SheetCellsFn>
RecordSheet::Cell cellOfValue(SheetCellsFn sheetCells, int valueCount, int index) {
    QStringList values;
    for (int i = 0; i < valueCount; ++i)
        values << QStringLiteral("\x01%1\x01").arg(i);
    for (const RecordSheet::Cell& c : sheetCells(values))
        if (c.text.endsWith(values[index])) return {c.row, c.col, c.text.chopped(values[index].size())};
    ADD_FAILURE() << "no cell takes value " << index;
    return {};
}

struct RecordKind {
    int kind;
    QString table, keyColumn;
    QString (*columnOf)(int);
    QList<RecordSheet::Cell> (*sheetCells)(const QStringList&);
    int valueCount;
    QString saved; // the box after a save
    bool trims;    // the editor stores its values trimmed
};

RecordKind errandKind() {
    return {C::ErrandKind,
            ComDetailRecord::TableName(),
            ComDetailRecord::KeyColumn(),
            &ComDetailRecord::ColumnOfValue,
            &ComDetailPrint::SheetCells,
            ComDetailRecord::ValueCount,
            qs("保存成功"),
            true};
}
RecordKind processKind() {
    return {C::ProcessKind,
            ComFlowRecord::TableName(),
            ComFlowRecord::KeyColumn(),
            &ComFlowRecord::ColumnOfValue,
            &ComFlowPrint::SheetCells,
            ComFlowRecord::ValueCount,
            qs("保存数据成功 "),
            false};
}

// A value of a record editor: shown in a cell or a box, saved with F3 into its column, copied into
// the record's workbook. `freeText` false: a number, date or list cell; a list takes none of the
// texts, a number or date cell (`judged`) keeps what it refuses for the save to refuse.
template <class Editor>
BoxRow recordValue(const char* id, const RecordKind& k, std::function<Target(Editor*)> where, int index,
                   int limit, bool freeText = true, std::optional<CellKind> judged = std::nullopt) {
    BoxRow row;
    row.id = id;
    if (!freeText) row.entries = {Entry::Paste};
    row.show = [k](HostileInput& t, const QString&, const std::function<void()>& drive) {
        t.storeRecord(k.kind, HostileInput::TargetKey, qs("目标公司"));
        Editor* e = t.openRecord<Editor>(k.kind, HostileInput::TargetKey);
        ASSERT_TRUE(e);
        drive();
        e->IsChanged = false;
        e->Unload(ChildForm::FromCode);
        HostileInput::settle();
        t.clearCopies();
    };
    row.target = [where](HostileInput&) { return where(ChildForm::Instance<Editor>()); };
    row.keeps = [limit, freeText, judged](HostileInput&, const QString& text, Entry e) {
        if (freeText) return recordKeeps(text, e, limit);
        if (!judged) return QString();
        // The first cell of the pasted block, less its apostrophes: in the cell's own form when the
        // cell takes it, as given otherwise.
        const QString given = Without(SpreadGrid::fromTabText(text).value(0).value(0), qs("'"));
        return SpreadModel::acceptInput(*judged, given).value_or(given);
    };
    row.command = [k](HostileInput& t) {
        Editor* e = ChildForm::Instance<Editor>();
        t.copyExpected = k.sheetCells(e->GetGridValues());
        e->btnCopExcel->click();
        HostileInput::settle();
        HostileInput::press(e, Qt::Key_F3);
    };
    row.refusals = {qs("单位名称不能为空！"), qs("数值输入不正确。"),
                    qs("日期不正确，请输入1990-01-01至9999-12-31之间的日期。")};
    row.notices = {k.saved};
    row.verify = [k, index](HostileInput& t, const QString& held) {
        const QString value = k.trims ? held.trimmed() : held;
        EXPECT_EQ(t.stored(k.table, k.columnOf(index), k.keyColumn, HostileInput::TargetKey), value)
            << "stored: " << describe(value);
        const RecordSheet::Cell at = cellOfValue(k.sheetCells, k.valueCount, index);
        QString expected;
        for (const RecordSheet::Cell& c : t.copyExpected)
            if (c.row == at.row && c.col == at.col) expected = c.text;
        EXPECT_EQ(expected, at.text + value) << "the copy takes the value the record stores";
        expectCopyCell(t, QStringLiteral("Sheet1"), at.row, at.col, expected);
    };
    row.change = [k](HostileInput&) {
        return TableChange{k.table, TableChange::Row, HostileInput::TargetKey};
    };
    row.folders = {HostileInput::exportPrefix()};
    return row;
}

template <class Editor> std::function<Target(Editor*)> cell(SpreadGrid* Editor::*grid, int col, int row) {
    return [grid, col, row](Editor* e) { return Target{nullptr, e->*grid, col, row}; };
}
std::function<Target(frmComFlow*)> flowBox(QLineEdit* frmComFlow::*box) {
    return [box](frmComFlow* e) { return Target{e->*box}; };
}

// The query window's search of one kind: the records whose company name starts with the text, "%"
// and "_" standing for any characters; the errand kind trims the text's blanks first.
BoxRow fieldworkSearch(const char* id, int kind) {
    BoxRow row;
    row.id = id;
    row.show = [kind](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
        const QStringList names = candidates(kept);
        for (int i = 0; i < names.size(); ++i)
            t.storeRecord(kind, 100 + i, names[i]);
        frmSelectDetail* q = t.query();
        ASSERT_TRUE(q);
        q->CmbComFlow->setCurrentIndex(kind);
        drive();
        t.execAdmin(qs("DELETE FROM ") + C::Info(kind).table);
    };
    row.target = [](HostileInput& t) { return Target{t.query()->txtCompanyName}; };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 0); };
    row.command = [](HostileInput& t) {
        t.query()->btnSelect->click();
        HostileInput::settle();
    };
    row.refusals = {qs("查询条件不能有单引号"), qs("查询条件不能有不可见的控制字符")};
    row.verify = [kind](HostileInput& t, const QString& held) {
        QString name = held;
        if (kind == C::ErrandKind) {
            while (name.startsWith(u' '))
                name.remove(0, 1);
            while (name.endsWith(u' '))
                name.chop(1);
        }
        QStringList expected;
        for (const QString& n : candidates(held))
            if (HostileTexts::Like(n, name + u'%')) expected << n;
        QStringList listed;
        SpreadGrid* g = t.query()->fpSpread1;
        for (int r = 1; r <= g->maxRows(); ++r)
            listed << g->text(1, r);
        EXPECT_EQ(sorted(listed), sorted(expected));
    };
    return row;
}

// ---------------------------------------------------------------- the contract rows

void removeContracts(HostileInput& t) {
    t.execAdmin(qs("DELETE FROM TBL_Contract_Mag"));
    QDir contracts(ContractStore::FolderPath());
    for (const QFileInfo& f : contracts.entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile::setPermissions(f.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(f.absoluteFilePath());
    }
}

frmContractManage* archive() {
    return ChildForm::ShowForm<frmContractManage>();
}

// The upload dialog with an ordinary number, customer and scan; one of them then takes the text.
BoxRow contractUpload(const char* id, QLineEdit* frmConInfo::*box, int limit) {
    BoxRow row;
    row.id = id;
    row.show = [](HostileInput& t, const QString&, const std::function<void()>& drive) {
        ASSERT_TRUE(archive());
        frmConInfo* d = frmConInfo::ShowDialog();
        HostileInput::settle();
        d->txtConNO->setText(qs("HT001"));
        d->txtCusName->setText(qs("客户甲"));
        if (t.chosenSource.isEmpty()) {
            t.chosenSource = t.sourceFolder() + qs("/扫描件.jpg");
            t.writeFile(QDir(t.programRoot()).relativeFilePath(t.chosenSource), "JPEG bytes");
        }
        t.seams->dialogs->fileAnswers = {t.chosenSource};
        d->cmdBrose->click();
        drive();
        if (frmConInfo* open = frmConInfo::instance()) open->close();
        HostileInput::settle();
        removeContracts(t);
    };
    row.target = [box](HostileInput&) { return Target{frmConInfo::instance()->*box}; };
    row.command = [](HostileInput&) { frmConInfo::instance()->cmdYes->click(); };
    row.refusals = {qs("合同编号不能为空"), qs("用户名不能为空"), qs("合同编号只能由字母和数字组成，最多8位"),
                    qs("合同编号已经存在")};
    row.notices = {qs("合同上传成功")};
    row.keeps = [limit](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, limit); };
    row.change = [](HostileInput&) { return TableChange{qs("TBL_Contract_Mag"), TableChange::NewRow}; };
    row.folders = {HostileInput::programPrefix() + qs("Contracts/")};
    return row;
}

// The contract filed: its row and its read-only copy inside the Contracts folder.
void expectFiled(HostileInput& t, const QString& number, const QString& customer) {
    const QVariantList rows =
        t.queryAdmin(qs("SELECT CON_NO || char(31) || CON_CustomerName || char(31) || CON_Path "
                        "FROM TBL_Contract_Mag"));
    ASSERT_EQ(rows.size(), 1);
    const QStringList v = rows[0].toString().split(QChar(31));
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0], number) << describe(number);
    EXPECT_EQ(v[1], customer) << describe(customer);
    EXPECT_TRUE(ContractStore::IsInsideFolder(v[2])) << v[2].toStdString();
    QFile copy(v[2]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile source(t.chosenSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
}

// ---------------------------------------------------------------- the user rows

// The user editor, opened by the list's command (a new user, or the signed-on user's own account)
// with ordinary values in its other fields.
BoxRow userEditor(const char* id, bool ownAccount, QLineEdit* frmUserEdit::*box, int limit,
                  const char* column) {
    BoxRow row;
    row.id = id;
    row.show = [ownAccount, box](HostileInput& t, const QString&, const std::function<void()>& drive) {
        auto* list = ChildForm::ShowForm<frmUserList>();
        ASSERT_TRUE(list);
        HostileInput::settle();
        const int last = t.queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
        const auto opening = [&t, list, ownAccount] {
            if (!ownAccount) return list->cmdAdd_Click();
            for (int r = 1; r <= list->fpSpreadUser->maxRows(); ++r)
                if (list->fpSpreadUser->text(frmUserList::KeyColumn, r) == QString::number(t.me))
                    list->fpSpreadUser->setActiveCell(1, r);
            list->cmdUpdate_Click();
        };
        insideDialog(t, t.userEditor, opening, [&t, drive, ownAccount, box] {
            if (!ownAccount) {
                t.userEditor->txtUsrName->setText(qs("新用户"));
                t.userEditor->txtUsrPwd->setText(qs("pw"));
                t.userEditor->cmbUsrAuth->setCurrentIndex(ClsUser::FieldStaff);
            }
            (t.userEditor->*box)->clear();
            drive();
        });
        t.execAdmin(qs("DELETE FROM TBL_Admin_User WHERE USR_Id > ?"), {last});
    };
    row.target = [box](HostileInput& t) { return Target{t.userEditor->*box}; };
    row.keeps = [limit](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, limit); };
    row.command = [](HostileInput& t) { HostileInput::press(t.userEditor->txtUsrName, Qt::Key_F3); };
    row.refusals = {qs("用户姓名不能为空！"), qs("用户姓名长度不能超过20！"), qs("用户密码长度不能超过20！"),
                    qs("用户说明长度不能超过100！"), qs("该用户姓名已存在，无法添加！")};
    row.notices = {ownAccount ? qs("用户修改成功！") : qs("用户添加成功！")};
    row.change = [ownAccount](HostileInput& t) {
        return ownAccount ? TableChange{qs("TBL_Admin_User"), TableChange::Row, t.me}
                          : TableChange{qs("TBL_Admin_User"), TableChange::NewRow};
    };
    // The user saved (the new one, or one's own) stores the box trimmed; a password as its hash.
    row.verify = [ownAccount, column](HostileInput& t, const QString& held) {
        const QString stored =
            t.queryAdmin(
                 qs("SELECT ") + qs(column) + qs(" FROM TBL_Admin_User WHERE USR_Id = ") +
                 (ownAccount ? QString::number(t.me) : qs("(SELECT max(USR_Id) FROM TBL_Admin_User)")))
                .value(0)
                .toString();
        // A password is kept as its argon2id hash, never as it was typed (which verify would take too).
        if (qstrcmp(column, "USR_Pwd") == 0) {
            EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$"))) << describe(held);
            EXPECT_TRUE(PasswordHash::verify(stored, held.trimmed())) << describe(held);
        } else
            EXPECT_EQ(stored, held.trimmed()) << describe(held);
        if (ownAccount) {
            EXPECT_EQ(CurrentUser->UserName(), stored) << "the signed-on user";
        }
    };
    return row;
}

// ---------------------------------------------------------------- the settings wizard

const CompanyInfo::Texts& ordinaryCompany() {
    static const CompanyInfo::Texts texts = {qs("代理公司"), qs("张三"),   qs("010-1234"), qs("北京"),
                                             qs("010-5678"), qs("100000"), qs("a@b.cn.")};
    return texts;
}

BoxRow wizardBox(const char* id, CompanyInfo::Field field) {
    BoxRow row;
    row.id = id;
    row.show = [field](HostileInput& t, const QString&, const std::function<void()>& drive) {
        t.wizard = new FrmConfig(false);
        t.wizard->show();
        QApplication::setActiveWindow(t.wizard);
        HostileInput::settle();
        for (int f = 0; f < CompanyInfo::FieldCount; ++f) {
            QLineEdit* box = t.wizard->box(CompanyInfo::Field(f));
            // The postcode box takes back what no digit key brought, so its digits are typed.
            if (f == CompanyInfo::Postcode && f != field)
                HostileInput::typeInto(box, nullptr, ordinaryCompany()[f]);
            else
                box->setText(f == field ? QString() : ordinaryCompany()[f]);
        }
        drive();
        delete t.wizard;
        // A successful submit hands over to a logon window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLogon*>(w)) delete w;
        QApplication::setActiveWindow(t.main.get());
        HostileInput::settle();
    };
    row.target = [field](HostileInput& t) { return Target{t.wizard->box(field)}; };
    row.keeps = [field](HostileInput&, const QString& text, Entry e) {
        namespace CI = CompanyInfo;
        const int limit = CI::MaxLength(field);
        if (field == CI::Postcode)
            // A change that did not come from a digit is taken back, one character.
            return e == Entry::Paste
                       ? withoutLast(Cut(text, limit))
                       : Cut(Only(Typable(text), [](QChar c) { return c.isDigit() && c.unicode() < 128; }),
                             limit);
        // Ctrl+V pastes nothing into the other boxes.
        if (e == Entry::Paste) return QString();
        return Cut(Only(Typable(text), [field](QChar c) { return CI::FilterKey(field, c.unicode()) != 0; }),
                   limit);
    };
    row.command = [](HostileInput& t) { t.wizard->CmdSubmit->click(); };
    row.refusals = {qs("公司名称不能为空。"),   qs("法人代表不能为空。"), qs("电话不能为空。"),
                    qs("企业地址不能为空。"),   qs("传真不能为空。"),     qs("邮政编码不能为空。"),
                    qs("邮政编码位数不正确。"), qs("电子信箱不能为空。"), qs("电子信箱不正确。")};
    row.verify = [field](HostileInput& t, const QString& held) {
        static const char* columns[] = {"PROXY_CompName",    "PROXY_CompCorporation", "PROXY_CompTel",
                                        "PROXY_CompAddress", "PROXY_CompFax",         "PROXY_CompPostcode",
                                        "PROXY_CompEmail"};
        const QVariantList v =
            t.queryAdmin(qs("SELECT ") + qs(columns[field]) + qs(" FROM TBL_ProxyCompInfo"));
        ASSERT_EQ(v.size(), 1);
        EXPECT_EQ(v[0].toString(), held) << describe(held);
    };
    row.change = [](HostileInput&) { return TableChange{qs("TBL_ProxyCompInfo"), TableChange::AnyRows}; };
    return row;
}

// ---------------------------------------------------------------- the fee rows

// A customer as it comes from outside the console, monthly at 100; with a contract, paid ahead, so
// that no arrears notice is due.
void storeCustomer(HostileInput& t, int id, const QString& name, bool contract) {
    const QVariant begin = contract ? QVariant(qs("2008-01-05")) : QVariant();
    const QVariant end = contract ? QVariant(qs("2009-01-05")) : QVariant();
    t.execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                   "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (?, ?, 1, 100, ?, ?)"),
                {id, name, begin, end});
    if (contract)
        t.execAdmin(qs("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, DET_Month, DET_Fare) "
                       "VALUES (?, 2007, 12, 5000)"),
                    {id});
}
void removeCustomers(HostileInput& t) {
    t.execAdmin(qs("DELETE FROM TBL_Income_Basic"));
    t.execAdmin(qs("DELETE FROM TBL_Income_Detail"));
}

// The fee list, opened by its navigation label when it is not loaded.
frmGatherManage* feeList(HostileInput& t) {
    return t.byLabel<frmGatherManage>(&frmMain::lblRecieveMoney);
}
// The fee list filled with every customer, its active cell on the customer's row; the row.
int listCustomer(HostileInput& t, int id) {
    frmGatherManage* list = feeList(t);
    if (!list) return 0;
    list->txtCutName->clear();
    list->comType->setCurrentIndex(0);
    list->dateStart->setChecked(false);
    list->dateEnd->setChecked(false);
    list->btnSearch->click();
    HostileInput::settle();
    for (int r = 1; r <= list->fpSpread1->maxRows(); ++r)
        if (list->fpSpread1->text(CustomerFeeList::KeyColumn, r) == QString::number(id)) {
            list->fpSpread1->setActiveCell(CustomerFeeList::NameColumn, r);
            return r;
        }
    ADD_FAILURE() << "customer not listed: " << id;
    return 0;
}

// The fee list's search by part of the name, "%" and "_" standing for any characters.
BoxRow feeSearch() {
    BoxRow row;
    row.id = "FeeSearchName";
    row.show = [](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
        const QStringList names = candidates(kept);
        for (int i = 0; i < names.size(); ++i)
            storeCustomer(t, 100 + i, names[i], false);
        ASSERT_TRUE(feeList(t));
        drive();
        removeCustomers(t);
    };
    row.target = [](HostileInput& t) { return Target{feeList(t)->txtCutName}; };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 0); };
    row.command = [](HostileInput& t) {
        feeList(t)->btnSearch->click();
        HostileInput::settle();
    };
    row.refusals = {qs("查询条件不能有不可见的控制字符。")};
    row.verify = [](HostileInput& t, const QString& held) {
        QStringList expected;
        for (const QVariant& n : t.queryAdmin(qs("SELECT CUS_Name FROM TBL_Income_Basic")))
            if (HostileTexts::Like(n.toString(), u'%' + held + u'%')) expected << n.toString();
        const QStringList listed =
            listedTexts(feeList(t)->fpSpread1, CustomerFeeList::KeyColumn, CustomerFeeList::NameColumn);
        EXPECT_EQ(sorted(listed), sorted(expected));
    };
    return row;
}

// A contract date condition of the fee list: the customers whose contract begins on or after the
// day, or ends on or before it. The field keeps a date whatever is typed or pasted into it.
BoxRow feeSearchDate(const char* id, bool begins) {
    BoxRow row;
    row.id = id;
    row.show = [begins](HostileInput& t, const QString&, const std::function<void()>& drive) {
        const QVariant days[] = {qs("2009-06-09"), qs("2009-06-10"), qs("2009-06-11"), QVariant()};
        for (int i = 0; i < 4; ++i)
            t.execAdmin(qs("INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, "
                           "CUS_ContractValidBegin, CUS_ContractValidEnd) VALUES (?, ?, 1, 100, ?, ?)"),
                        {100 + i, qs("客户%1").arg(i), days[i], days[i]});
        frmGatherManage* list = feeList(t);
        ASSERT_TRUE(list);
        CheckedDatePicker* picker = begins ? list->dateStart : list->dateEnd;
        picker->setChecked(true);
        drive();
        picker->setChecked(false);
        removeCustomers(t);
    };
    row.target = [begins](HostileInput& t) {
        frmGatherManage* list = feeList(t);
        return dateField((begins ? list->dateStart : list->dateEnd)->dateEdit());
    };
    // The field starts on today and keeps it: no text of the table is a date.
    row.keeps = [](HostileInput& t, const QString&, Entry) {
        return t.seams->clock->current.date().toString(qs("yyyy-M-d"));
    };
    row.command = [](HostileInput& t) {
        feeList(t)->btnSearch->click();
        HostileInput::settle();
    };
    row.verify = [begins](HostileInput& t, const QString& held) {
        const QString day = QDate::fromString(held, qs("yyyy-M-d")).toString(Qt::ISODate);
        ASSERT_FALSE(day.isEmpty()) << describe(held);
        const QVariantList expected =
            t.queryAdmin(qs("SELECT CUS_Name FROM TBL_Income_Basic WHERE ") +
                             (begins ? qs("CUS_ContractValidBegin >= ?") : qs("CUS_ContractValidEnd <= ?")),
                         {day});
        const QStringList names =
            listedTexts(feeList(t)->fpSpread1, CustomerFeeList::KeyColumn, CustomerFeeList::NameColumn);
        const QVariantList listed(names.begin(), names.end());
        EXPECT_EQ(listed, expected);
    };
    return row;
}

// The fee terms editor on a customer, opened by the list's command "客户管理(&R)".
BoxRow feeTerms(const char* id, const std::function<Target(frmCusManage*)>& where) {
    BoxRow row;
    row.id = id;
    row.show = [](HostileInput& t, const QString&, const std::function<void()>& drive) {
        storeCustomer(t, HostileInput::TargetKey, qs("目标客户"), true);
        ASSERT_GT(listCustomer(t, HostileInput::TargetKey), 0);
        frmGatherManage* list = feeList(t);
        insideDialog(
            t, t.termsEditor, [list] { list->cmdDetail->click(); }, drive);
        removeCustomers(t);
    };
    row.target = [where](HostileInput& t) { return where(t.termsEditor); };
    row.command = [](HostileInput& t) { HostileInput::press(t.termsEditor->txtMonthlyPay, Qt::Key_F3); };
    row.refusals = {qs("月服务费不能为空。"), qs("月服务费输入不正确。"), qs("程序发生内部错误！")};
    row.notices = {qs("用户信息保存成功。")};
    row.change = [](HostileInput&) {
        return TableChange{qs("TBL_Income_Basic"), TableChange::Row, HostileInput::TargetKey};
    };
    return row;
}

// The customer's terms as stored: code, fee, begin and end.
void expectTerms(HostileInput& t, double fee, const QString& begin, const QString& end) {
    const qint64 key = HostileInput::TargetKey;
    const auto value = [&](const char* column) {
        return t.stored(qs("TBL_Income_Basic"), qs(column), qs("CUS_Id"), key);
    };
    EXPECT_EQ(value("CUS_PayMethod"), qs("1"));
    EXPECT_DOUBLE_EQ(value("CUS_MonthlyPay").toDouble(), fee);
    EXPECT_EQ(value("CUS_ContractValidBegin"), begin);
    EXPECT_EQ(value("CUS_ContractValidEnd"), end);
}

// A contract date of the editor: it keeps the stored date, which the save writes back.
BoxRow feeTermsDate(const char* id, bool begin) {
    BoxRow row = feeTerms(
        id, [begin](frmCusManage* d) { return dateField(begin ? d->DTPickerStart : d->DTPickerEnd); });
    row.keeps = [begin](HostileInput&, const QString&, Entry) {
        return begin ? qs("2008-1-5") : qs("2009-1-5");
    };
    row.verify = [begin](HostileInput& t, const QString& held) {
        const QString day = QDate::fromString(held, qs("yyyy-M-d")).toString(Qt::ISODate);
        expectTerms(t, 100, begin ? day : qs("2008-01-05"), begin ? qs("2009-01-05") : day);
    };
    return row;
}

// The fee terms editor on a customer, opened by the list's command "客户管理(&R)": its fee.
BoxRow feeTermsFee() {
    BoxRow row = feeTerms("FeeTermsMonthlyPay", [](frmCusManage* d) { return Target{d->txtMonthlyPay}; });
    // Keys other than digits and points are taken back; a paste stays as pasted.
    row.keeps = [](HostileInput&, const QString& text, Entry e) {
        return e == Entry::Paste
                   ? text
                   : Only(Typable(text), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
    };
    row.verify = [](HostileInput& t, const QString& held) {
        bool ok = false;
        const double fee = QLocale::c().toDouble(held.trimmed(), &ok);
        ASSERT_TRUE(ok) << describe(held);
        expectTerms(t, fee, qs("2008-01-05"), qs("2009-01-05"));
    };
    return row;
}

// What an amount cell of the ledger holds: every key typed (or the first cell of what was pasted);
// once the cell is left, a plain decimal number of at most two decimals within its range, its
// thousands grouped in threes or not at all, with two decimals; any other text as it was given,
// for the save to refuse.
QString amountKeeps(const QString& text, Entry e) {
    constexpr double Max = 99999999.99;
    const QString typed = e == Entry::Type ? Typable(text) : SpreadGrid::fromTabText(text).value(0).value(0);
    if (typed.trimmed().isEmpty()) return QString();
    static const QRegularExpression plain(qs("^-?(\\d*|\\d{1,3}(,\\d{3})+)(\\.\\d{0,2})?$"));
    const QString t = typed.trimmed();
    if (!plain.match(t).hasMatch() || !t.contains(QRegularExpression(qs("\\d")))) return typed;
    bool ok = false;
    const double value = Without(t, qs(",")).toDouble(&ok);
    return ok && value >= -Max && value <= Max ? QString::number(value, 'f', 2) : typed;
}

// A month's amount of the receipts ledger, opened by a double-click on the customer in the list.
BoxRow receiptAmount(const char* id, int month) {
    BoxRow row;
    row.id = id;
    row.show = [](HostileInput& t, const QString&, const std::function<void()>& drive) {
        storeCustomer(t, HostileInput::TargetKey, qs("目标客户"), true);
        const int r = listCustomer(t, HostileInput::TargetKey);
        ASSERT_GT(r, 0);
        frmGatherManage* list = feeList(t);
        insideDialog(
            t, t.ledger, [list, r] { list->fpSpread1_DblClick(1, r); }, drive);
        removeCustomers(t);
    };
    row.target = [month](HostileInput& t) { return Target{nullptr, t.ledger->fpSpread1, 3, month}; };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return amountKeeps(text, e); };
    row.command = [](HostileInput& t) { HostileInput::press(t.ledger->fpSpread1->view(), Qt::Key_F3); };
    row.refusals = {qs("已收款输入不正确。")};
    row.notices = {qs("收款信息保存成功。")};
    // The ledger opens on the contract's first year; an empty month writes nothing.
    row.verify = [month](HostileInput& t, const QString& held) {
        const QVariantList rows =
            t.queryAdmin(qs("SELECT DET_Month || ':' || DET_Fare FROM TBL_Income_Detail "
                            "WHERE DET_CusId = ? AND DET_Year = 2008"),
                         {HostileInput::TargetKey});
        if (held.isEmpty()) {
            EXPECT_EQ(rows, QVariantList());
            return;
        }
        ASSERT_EQ(rows.size(), 1);
        const QStringList stored = rows[0].toString().split(u':');
        EXPECT_EQ(stored.value(0), QString::number(month));
        EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), held.toDouble());
    };
    row.change = [](HostileInput&) { return TableChange{qs("TBL_Income_Detail"), TableChange::NewRow}; };
    return row;
}

// ---------------------------------------------------------------- the log filter

frmLookLog* logWindow(HostileInput& t) {
    return t.byLabel<frmLookLog>(&frmMain::lblUseLog);
}

// The filter dialog, opened from the log window, on the rows of this month (the dialog's default
// range) and two rows just outside it. `userBox`: the user names are the candidates of the text;
// otherwise the operations are, beside one of each kind the filter tells apart.
BoxRow logFilter(const char* id, bool userBox) {
    BoxRow row;
    row.id = id;
    row.show = [userBox](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
        QStringList texts = candidates(kept);
        if (!userBox) texts << qs("结账") << qs("反结账") << qs("删除账套") << qs("甲变更为乙");
        const auto store = [&t](const QString& date, const QString& user, const QString& op) {
            t.execAdmin(qs("INSERT INTO TBL_Log (LOG_GuestName, LOG_LogDate, LOG_LogUserName, LOG_LogOp, "
                           "LOG_LogState) VALUES ('客户端', ?, ?, ?, '成功')"),
                        {date, user, op});
        };
        for (int i = 0; i < texts.size(); ++i)
            store(qs("2009-06-%1 10:00:00").arg(i + 1, 2, 10, QChar(u'0')), userBox ? texts[i] : qs("用户"),
                  userBox ? qs("结账") : texts[i]);
        store(qs("2009-05-31 23:59:59"), kept, kept);
        store(qs("2009-07-01 00:00:00"), kept, kept);
        frmLookLog* log = logWindow(t);
        ASSERT_TRUE(log);
        log->cmdSel->click();
        HostileInput::settle();
        ASSERT_TRUE(frmLookLogSelect::instance());
        drive();
        if (frmLookLogSelect* open = frmLookLogSelect::instance()) open->close();
        HostileInput::settle();
        t.execAdmin(qs("DELETE FROM TBL_Log"));
    };
    row.target = [userBox](HostileInput&) {
        frmLookLogSelect* d = frmLookLogSelect::instance();
        return Target{userBox ? d->txtName : d->CmbOperate->lineEdit()};
    };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 0); };
    row.command = [](HostileInput&) {
        frmLookLogSelect::instance()->btnSelect->click();
        HostileInput::settle();
    };
    if (userBox) row.refusals = {qs("用户名称不能有不可见的控制字符。")};
    // The rows of the month in date order: for the user box those whose user name contains the
    // text ("%" and "_" standing for any characters), for the operation box every one, as no text
    // of the table names a kind of operation.
    row.verify = [userBox](HostileInput& t, const QString& held) {
        QStringList expected, listed;
        const QVariantList users = t.queryAdmin(qs("SELECT LOG_LogUserName FROM TBL_Log WHERE LOG_LogDate "
                                                   "BETWEEN '2009-06-01' AND '2009-06-30 23:59:59' "
                                                   "ORDER BY LOG_LogDate"));
        const QVariantList ops = t.queryAdmin(qs(
            "SELECT LOG_LogOp FROM TBL_Log WHERE LOG_LogDate BETWEEN '2009-06-01' AND '2009-06-30 23:59:59' "
            "ORDER BY LOG_LogDate"));
        for (qsizetype i = 0; i < users.size(); ++i)
            if (!userBox || held.isEmpty() || HostileTexts::Like(users[i].toString(), u'%' + held + u'%'))
                expected << users[i].toString() + u'|' + ops[i].toString();
        frmLookLog* log = logWindow(t);
        ASSERT_TRUE(log);
        for (int r = 1; r <= log->fpSpread1->maxRows(); ++r)
            if (!log->fpSpread1->text(1, r).isEmpty())
                listed << log->fpSpread1->text(2, r) + u'|' + log->fpSpread1->text(3, r);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(userBox ? log->FilterUserName : log->FilterOperation, held) << "the filter recorded";
    };
    return row;
}

// ---------------------------------------------------------------- the handover sheet

frmPrintAssociateLst* handover(HostileInput& t) {
    return t.byLabel<frmPrintAssociateLst>(&frmMain::lblAccountTransOther);
}
// Nothing of the sheet is kept: a new one starts from the form.
void closeHandover() {
    if (auto* w = ChildForm::Instance<frmPrintAssociateLst>()) w->Unload(ChildForm::FromCode);
    HostileInput::settle();
}

const QString& agencyName() {
    static const QString name = qs("代理公司");
    return name;
}

// The sheet of an agency, opened by its navigation label; `wrapNames` are the account sets the
// workload table knows. The copy is asked for by the command "复制数据到Excel(&W)".
BoxRow handoverBox(const char* id, const std::function<Target(frmPrintAssociateLst*)>& where) {
    BoxRow row;
    row.id = id;
    row.show = [](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
        t.execAdmin(qs("INSERT INTO TBL_ProxyCompInfo (PROXY_CompName, PROXY_CompTel) VALUES (?, '010')"),
                    {agencyName()});
        for (const QString& name : candidates(kept))
            t.execAdmin(qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, "
                           "ACC_Month, ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location) "
                           "VALUES ('会计甲', ?, 2009, 6, 1, 1, 1, '北京')"),
                        {name});
        ASSERT_TRUE(handover(t));
        drive();
        closeHandover();
        t.execAdmin(qs("DELETE FROM TBL_Accountant_Stat"));
        t.execAdmin(qs("DELETE FROM TBL_ProxyCompInfo"));
        t.clearCopies();
    };
    row.target = [where](HostileInput& t) { return where(handover(t)); };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 0); };
    row.command = [](HostileInput& t) {
        handover(t)->cmdCopyData->click();
        HostileInput::settle();
    };
    row.folders = {HostileInput::exportPrefix()};
    return row;
}

// A text cell of the sheet: the copy holds it where the sheet does.
BoxRow handoverCell(const char* id, int col, int line) {
    BoxRow row = handoverBox(id, [col, line](frmPrintAssociateLst* w) {
        return Target{nullptr, w->Worksheet, col, line};
    });
    row.verify = [col, line](HostileInput& t, const QString& held) {
        EXPECT_EQ(handover(t)->Worksheet->text(col, line), held);
        expectCopyCell(t, HandoverWorkbook::SheetName(), line, col, held);
        expectCopyCell(t, HandoverWorkbook::SheetName(), 1, 1, agencyName());
    };
    return row;
}

// The account-set name: its suggestions, then "确定(&N)" puts it into the sheet, whose copy is
// named after it.
BoxRow handoverName() {
    BoxRow row =
        handoverBox("HandoverAccountSetName", [](frmPrintAssociateLst* w) { return Target{w->txtWrapName}; });
    const auto copy = row.command;
    row.command = [copy](HostileInput& t) {
        frmPrintAssociateLst* w = handover(t);
        t.suggested.clear();
        if (w->lstWrapName->isVisible())
            for (int i = 0; i < w->lstWrapName->count(); ++i)
                t.suggested << w->lstWrapName->item(i)->text();
        w->cmdSubmit->click();
        HostileInput::settle();
        copy(t);
    };
    row.notices = {qs("账套名称不存在，是否继续？")};
    row.verify = [](HostileInput& t, const QString& held) {
        // The names that contain the text as it stands, letter case aside.
        QStringList expected;
        if (!held.isEmpty())
            for (const QVariant& n :
                 t.queryAdmin(qs("SELECT DISTINCT ACC_AccountWrapName FROM TBL_Accountant_Stat")))
                if (HostileTexts::Like(n.toString(), u'%' + likeLiteral(held) + u'%', u'\\'))
                    expected << n.toString();
        EXPECT_EQ(sorted(t.suggested), sorted(expected));
        EXPECT_EQ(handover(t)->Worksheet->text(HandoverSheet::NameCol, HandoverSheet::NameRow), held);
        expectCopyCell(t, HandoverWorkbook::SheetName(), HandoverSheet::NameRow, HandoverSheet::NameCol,
                       held);
    };
    return row;
}

// The agency's name as the settings wizard stores it, at the head of the handover sheet's copy.
BoxRow handoverAgency() {
    BoxRow row = wizardBox("HandoverAgencyName", CompanyInfo::Name);
    const auto submit = row.command;
    row.command = [submit](HostileInput& t) {
        submit(t);
        HostileInput::settle();
        // The wizard closes once it has stored the company.
        if (!t.wizard || t.wizard->isVisible()) return;
        closeHandover();
        ASSERT_TRUE(handover(t));
        handover(t)->cmdCopyData->click();
        HostileInput::settle();
    };
    const auto stored = row.verify;
    row.verify = [stored](HostileInput& t, const QString& held) {
        stored(t, held);
        EXPECT_EQ(handover(t)->Worksheet->text(1, 1), held);
        expectCopyCell(t, HandoverWorkbook::SheetName(), 1, 1, held);
        closeHandover();
        t.clearCopies();
    };
    row.folders = {HostileInput::exportPrefix()};
    return row;
}

// ---------------------------------------------------------------- the workload view

// The year box: both views follow it once it holds four characters.
BoxRow workloadYear() {
    BoxRow row;
    row.id = "WorkloadYear";
    row.show = [](HostileInput& t, const QString&, const std::function<void()>& drive) {
        t.execAdmin(qs("INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, '商业')"));
        t.execAdmin(qs("INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, "
                       "ACC_BillCount, ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag) "
                       "VALUES ('会计甲', '账套甲', 2009, 6, 3, 4, 1, '北京', 1)"));
        frmWorkView* w = t.byLabel<frmWorkView>(&frmMain::lblWorkAmount);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->fpSpreadAcc->text(1, 1), qs("会计甲"));
        drive();
        w->Unload(ChildForm::FromCode);
        HostileInput::settle();
        t.execAdmin(qs("DELETE FROM TBL_Accountant_Stat"));
        t.execAdmin(qs("DELETE FROM TBL_Kind"));
    };
    row.target = [](HostileInput&) { return Target{ChildForm::Instance<frmWorkView>()->txtYear}; };
    row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 4); };
    row.command = [](HostileInput&) { HostileInput::settle(); };
    row.refusals = {qs("所属开始月份不能大于所属结束月份")};
    // Four characters that are no year list nothing; fewer leave the views as they were.
    row.verify = [](HostileInput&, const QString& held) {
        frmWorkView* w = ChildForm::Instance<frmWorkView>();
        bool ok = false;
        const int year = held.trimmed().toInt(&ok);
        const bool listed = held.size() != 4 || (ok && year == 2009);
        EXPECT_EQ(w->fpSpreadAcc->text(1, 1), listed ? qs("会计甲") : QString());
        EXPECT_EQ(w->fpSpreadWrap->text(2, 1), listed ? qs("账套甲") : QString());
        EXPECT_EQ(w->lblAccBillTotal->text(), listed ? qs("3") : qs("0"));
        EXPECT_EQ(w->fpSpreadAcc->maxRows(), frmWorkView::MinRows);
    };
    // A year that is no number is written to the day's log.
    row.folders = {HostileInput::programPrefix() + qs("Logs/")};
    return row;
}

// ---------------------------------------------------------------- the table

const QList<BoxRow>& Rows() {
    static const QList<BoxRow> rows = [] {
        QList<BoxRow> r;
        const RecordKind errand = errandKind();
        const RecordKind process = processKind();
        namespace D = ComDetailRecord;
        namespace F = ComFlowRecord;

        // 外勤管理: the search of each kind.
        r << fieldworkSearch("FieldworkSearchErrands", C::ErrandKind);
        r << fieldworkSearch("FieldworkSearchProcesses", C::ProcessKind);

        // 外勤代办事项维护界面: a cell of each kind of every grid.
        r << recordValue<frmComDetail>("ErrandConsigner", errand, cell(&frmComDetail::fpSpread4, 1, 1), 0,
                                       48);
        r << recordValue<frmComDetail>("ErrandCompanyName", errand, cell(&frmComDetail::fpSpread4, 1, 2), 1,
                                       48);
        r << recordValue<frmComDetail>("ErrandMainBusiness", errand, cell(&frmComDetail::fpSpread5, 1, 3), 5,
                                       49);
        r << recordValue<frmComDetail>("ErrandStandardTime", errand, cell(&frmComDetail::fpSpread1, 2, 1),
                                       D::MatrixValue(0, 1), 48);
        const auto number = [](double min, double max) {
            CellKind kind;
            kind.type = CellKind::Number;
            kind.minValue = min;
            kind.maxValue = max;
            return kind;
        };
        CellKind date;
        date.type = CellKind::Date;
        date.minDate = QDate(1990, 1, 1);
        date.maxDate = QDate(9999, 12, 31);
        r << recordValue<frmComDetail>("ErrandCharge", errand, cell(&frmComDetail::fpSpread1, 3, 2),
                                       D::MatrixValue(1, 2), 0, false,
                                       number(-999999999999.99, 9999999999999.99));
        r << recordValue<frmComDetail>("ErrandHandler", errand, cell(&frmComDetail::fpSpread1, 4, 3),
                                       D::MatrixValue(2, 3), 48);
        r << recordValue<frmComDetail>("ErrandCompletionDate", errand, cell(&frmComDetail::fpSpread1, 5, 4),
                                       D::MatrixValue(3, 4), 0, false, date);
        r << recordValue<frmComDetail>("ErrandRemark", errand, cell(&frmComDetail::fpSpread1, 6, 20),
                                       D::MatrixValue(4, 20), 49);
        r << recordValue<frmComDetail>("ErrandAccountingHandOver", errand,
                                       cell(&frmComDetail::fpSpread2, 1, 2), D::FirstHandOver + 1, 48);
        r << recordValue<frmComDetail>("ErrandFieldHandOver", errand, cell(&frmComDetail::fpSpread3, 1, 4),
                                       D::FirstHandOver + 8, 48);

        // 外勤代办流程维护界面: the header cells, a free-text and a list state, the text columns
        // and the three boxes under the grid.
        r << recordValue<frmComFlow>("ProcessCompanyName", process, cell(&frmComFlow::fpSpread1, 1, 1), 0,
                                     48);
        r << recordValue<frmComFlow>("ProcessMainBusiness", process, cell(&frmComFlow::fpSpread2, 1, 2), 4,
                                     48);
        r << recordValue<frmComFlow>("ProcessFreeState", process, cell(&frmComFlow::fpSpread3, 2, 7),
                                     F::MatrixValue(0, 7), 60);
        r << recordValue<frmComFlow>("ProcessListState", process, cell(&frmComFlow::fpSpread3, 2, 1),
                                     F::MatrixValue(0, 1), 0, false);
        r << recordValue<frmComFlow>("ProcessFee", process, cell(&frmComFlow::fpSpread3, 5, 2),
                                     F::MatrixValue(3, 2), 0, false, number(-99999999.99, 99999999.99));
        r << recordValue<frmComFlow>("ProcessPayer", process, cell(&frmComFlow::fpSpread3, 6, 3),
                                     F::MatrixValue(4, 3), 48);
        r << recordValue<frmComFlow>("ProcessHandler", process, cell(&frmComFlow::fpSpread3, 7, 32),
                                     F::MatrixValue(5, 32), 48);
        r << recordValue<frmComFlow>("ProcessCustomer", process, flowBox(&frmComFlow::txtUser),
                                     F::FirstFooter, 48);
        r << recordValue<frmComFlow>("ProcessManager", process, flowBox(&frmComFlow::txtManager),
                                     F::FirstFooter + 1, 48);
        r << recordValue<frmComFlow>("ProcessTaxHandler", process, flowBox(&frmComFlow::txthandle),
                                     F::FirstFooter + 2, 48);

        // 合同管理: the two search boxes.
        {
            BoxRow row;
            row.id = "ContractSearchNumber";
            row.show = [](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
                const QStringList numbers = {kept.trimmed(), withoutLast(kept.trimmed()) + qs("Z"),
                                             qs("AB12")};
                int i = 0;
                for (const QString& n : numbers)
                    if (!n.isEmpty())
                        t.execAdmin(qs("INSERT OR IGNORE INTO TBL_Contract_Mag (CON_NO, CON_CustomerName) "
                                       "VALUES (?, ?)"),
                                    {n, qs("客户%1").arg(++i)});
                ASSERT_TRUE(archive());
                drive();
                removeContracts(t);
            };
            row.target = [](HostileInput&) {
                return Target{ChildForm::Instance<frmContractManage>()->txtCode};
            };
            row.keeps = [](HostileInput&, const QString& text, Entry e) {
                return e == Entry::Paste ? Cut(text, 30) : Cut(Only(Typable(text), isAsciiAlnum), 30);
            };
            row.command = [](HostileInput&) { ChildForm::Instance<frmContractManage>()->cmdSearch->click(); };
            row.refusals = {qs("请输入检索条件！"), qs("检索条件不能有不可见的控制字符！")};
            row.verify = [](HostileInput& t, const QString& held) {
                QStringList expected;
                for (const QVariant& n : t.queryAdmin(qs("SELECT CON_NO FROM TBL_Contract_Mag")))
                    if (HostileTexts::Like(n.toString(), likeLiteral(held.trimmed()), u'\\'))
                        expected << n.toString();
                const QStringList listed =
                    listedTexts(ChildForm::Instance<frmContractManage>()->fpSpreadContr,
                                frmContractManage::NumberColumn, frmContractManage::NumberColumn);
                EXPECT_EQ(sorted(listed), sorted(expected));
            };
            r << row;
        }
        {
            BoxRow row;
            row.id = "ContractSearchCustomer";
            row.show = [](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
                const QStringList names = candidates(kept.trimmed());
                for (int i = 0; i < names.size(); ++i)
                    t.execAdmin(qs("INSERT INTO TBL_Contract_Mag (CON_NO, CON_CustomerName) VALUES (?, ?)"),
                                {qs("HS%1").arg(i), names[i]});
                ASSERT_TRUE(archive());
                drive();
                removeContracts(t);
            };
            row.target = [](HostileInput&) {
                return Target{ChildForm::Instance<frmContractManage>()->txtCusmName};
            };
            row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 30); };
            row.command = [](HostileInput&) { ChildForm::Instance<frmContractManage>()->cmdSearch->click(); };
            row.refusals = {qs("请输入检索条件！"), qs("检索条件不能有不可见的控制字符！")};
            row.verify = [](HostileInput& t, const QString& held) {
                QStringList expected;
                for (const QVariant& n : t.queryAdmin(qs("SELECT CON_CustomerName FROM TBL_Contract_Mag")))
                    if (HostileTexts::Like(n.toString(), u'%' + likeLiteral(held.trimmed()) + u'%', u'\\'))
                        expected << n.toString();
                const QStringList listed =
                    listedTexts(ChildForm::Instance<frmContractManage>()->fpSpreadContr,
                                frmContractManage::NumberColumn, frmContractManage::CustomerColumn);
                EXPECT_EQ(sorted(listed), sorted(expected));
            };
            r << row;
        }

        // 合同信息: the number, the customer and the file chosen.
        {
            BoxRow row = contractUpload("ContractUploadNumber", &frmConInfo::txtConNO, 8);
            row.keeps = [](HostileInput&, const QString& text, Entry e) {
                return e == Entry::Paste ? Cut(text, 8) : Cut(Only(Typable(text), isAsciiAlnum), 8);
            };
            row.verify = [](HostileInput& t, const QString& held) {
                expectFiled(t, held.trimmed(), qs("客户甲"));
            };
            r << row;
        }
        {
            BoxRow row = contractUpload("ContractUploadCustomer", &frmConInfo::txtCusName, 30);
            row.verify = [](HostileInput& t, const QString& held) {
                expectFiled(t, qs("HT001"), held.trimmed());
            };
            r << row;
        }
        {
            BoxRow row = contractUpload("ContractUploadFile", &frmConInfo::txtPath, 0);
            row.entries = {Entry::Chooser};
            const auto base = row.show;
            // The scan is a file named by the text, where the file system can name one.
            row.show = [base](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
                t.chosenSource = kept;
                base(t, kept, drive);
                t.chosenSource.clear();
            };
            row.keeps = [](HostileInput& t, const QString& text, Entry) {
                const QString path = t.sourceFolder() + u'/' + text + qs(".jpg");
                QFile f(path);
                if (QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly)) f.write("scan");
                return path;
            };
            row.refusals << qs("程序发生内部错误！"); // a file that cannot be read
            row.verify = [](HostileInput& t, const QString&) { expectFiled(t, qs("HT001"), qs("客户甲")); };
            r << row;
        }

        // 用户管理: the search box, and the editor's boxes for a new user and for one's own account.
        {
            BoxRow row;
            row.id = "UserSearchName";
            row.show = [](HostileInput& t, const QString& kept, const std::function<void()>& drive) {
                const int last = t.queryAdmin(qs("SELECT max(USR_Id) FROM TBL_Admin_User")).value(0).toInt();
                for (const QString& n : candidates(kept))
                    t.addUser(n, ClsUser::FieldStaff);
                ASSERT_TRUE(ChildForm::ShowForm<frmUserList>());
                drive();
                t.execAdmin(qs("DELETE FROM TBL_Admin_User WHERE USR_Id > ?"), {last});
            };
            row.target = [](HostileInput&) { return Target{ChildForm::Instance<frmUserList>()->txtUsrName}; };
            row.keeps = [](HostileInput&, const QString& text, Entry e) { return plainKeeps(text, e, 0); };
            row.command = [](HostileInput&) { ChildForm::Instance<frmUserList>()->cmdSearch->click(); };
            row.verify = [](HostileInput& t, const QString& held) {
                QStringList expected;
                for (const QVariant& n : t.queryAdmin(qs("SELECT USR_Name FROM TBL_Admin_User")))
                    if (held.isEmpty() || n.toString() == held) expected << n.toString();
                const QStringList listed = listedTexts(ChildForm::Instance<frmUserList>()->fpSpreadUser,
                                                       frmUserList::KeyColumn, frmUserList::NameColumn);
                EXPECT_EQ(sorted(listed), sorted(expected));
            };
            r << row;
        }
        r << userEditor("UserNewName", false, &frmUserEdit::txtUsrName, 20, "USR_Name");
        r << userEditor("UserNewPassword", false, &frmUserEdit::txtUsrPwd, 20, "USR_Pwd");
        r << userEditor("UserNewDescription", false, &frmUserEdit::txtUsrDesc, 50, "USR_Desc");
        r << userEditor("UserOwnName", true, &frmUserEdit::txtUsrName, 20, "USR_Name");

        // 系统设置向导: each of the seven boxes.
        namespace CI = CompanyInfo;
        r << wizardBox("WizardName", CI::Name) << wizardBox("WizardCorporation", CI::Corporation)
          << wizardBox("WizardTel", CI::Tel) << wizardBox("WizardAddress", CI::Address)
          << wizardBox("WizardFax", CI::Fax) << wizardBox("WizardPostcode", CI::Postcode)
          << wizardBox("WizardEmail", CI::Email);

        // 收款管理: the search by name and by contract dates, the fee terms editor's fee and dates, and the
        // ledger's amounts.
        r << feeSearch() << feeSearchDate("FeeSearchBegins", true) << feeSearchDate("FeeSearchEnds", false);
        r << feeTermsFee() << feeTermsDate("FeeTermsStart", true) << feeTermsDate("FeeTermsEnd", false);
        r << receiptAmount("ReceiptsFebruary", 2) << receiptAmount("ReceiptsDecember", 12);

        // 日志过滤: the user box and the operation box.
        r << logFilter("LogFilterUser", true) << logFilter("LogFilterOperation", false);

        // 客户交接单: the account-set name, the cells the user fills, and the agency's name at its head.
        r << handoverName();
        r << handoverCell("HandoverTitle", 1, 2) << handoverCell("HandoverItemName", 2, 18)
          << handoverCell("HandoverQuantity", 3, 6) << handoverCell("HandoverRemark", 4, 12)
          << handoverCell("HandoverVouchers", 2, 20) << handoverCell("HandoverHandedBy", 2, 26);
        r << handoverAgency();

        // 工作管理: the year.
        r << workloadYear();
        return r;
    }();
    return rows;
}

TEST_P(HostileInput, EachTextIsStoredWholeOrRefused) {
    const BoxRow& row = Rows()[GetParam()];
    for (const HostileTexts::Text& hostile : HostileTexts::All())
        for (const Entry entry : row.entries) {
            SCOPED_TRACE(std::string(hostile.name) + ", " + entryName(entry));
            // Typing stops after a few hundred characters: the keyboard's rules show in them, and
            // the whole 10,000 arrive by paste.
            const QString given =
                entry == Entry::Type ? Cut(Typable(hostile.text), TypedLength) : hostile.text;
            const QString kept = row.keeps(*this, given, entry);
            row.show(*this, kept, [&] {
                const DatabaseState admin = adminState();
                const DatabaseState config = configState();
                const FileState files = allFiles();
                const Target target = row.target(*this);
                enter(target, given, entry);
                const QString held = target.text();
                EXPECT_EQ(held, kept) << "the box holds " << describe(held) << ", not " << describe(kept);
                const qsizetype first = seams->messages->shown.size();
                row.command(*this);
                bool refused = false;
                for (const QString& message : shownSince(first)) {
                    if (row.refusals.contains(message))
                        refused = true;
                    else if (!row.notices.contains(message))
                        ADD_FAILURE() << "a box the window does not show for this: " << message.toStdString();
                }
                if (refused)
                    EXPECT_EQ(unexpectedChanges(admin, adminState(), {}), QStringList())
                        << "refused, yet written";
                else {
                    row.verify(*this, held);
                    EXPECT_EQ(unexpectedChanges(admin, adminState(), row.change(*this)), QStringList());
                }
                EXPECT_EQ(unexpectedChanges(config, configState(), {}), QStringList());
                EXPECT_EQ(filesChangedOutside(files, allFiles(),
                                              QStringList{programPrefix() + qs("DB/")} + row.folders),
                          QStringList());
            });
        }
}

INSTANTIATE_TEST_SUITE_P(EveryBox, HostileInput, ::testing::Range(0, int(Rows().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(Rows()[info.param].id);
                         });

} // namespace
