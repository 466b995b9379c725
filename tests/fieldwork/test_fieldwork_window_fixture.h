#pragma once

// The main window shown with the field-work windows registered, and the query window and record
// editors driven as a user does.

#include "fieldwork/FieldRecordSql.h"
#include "fieldwork/FieldworkWindows.h"
#include "fieldwork/RecordEditorForm.h"
#include "fieldwork/frmSelectDetail.h"
#include "frame/test_main_fixture.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace FieldworkTesting {

using C = SelectDetailController;

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The query window and the record editors driven as a user does, on the main window of Base (a
// MainWindowFixture or a fixture built on one).
template <class Base> class FieldworkDriver : public Base {
protected:
    // The query window, opened by its navigation label when it is not loaded.
    frmSelectDetail* query() {
        if (auto* w = ChildForm::Instance<frmSelectDetail>()) return w;
        this->main->navigationLabel_Click(this->main->lblOutWork);
        Base::settle();
        return ChildForm::Instance<frmSelectDetail>();
    }
    // The editor of the kind with a new record, as the query window's Add opens it.
    template <class Editor> Editor* openNewRecord(int kind) {
        query()->CmbComFlow->setCurrentIndex(kind);
        query()->btnAdd_Click();
        Base::settle();
        return ChildForm::Instance<Editor>();
    }
    // Lists the records of the kind: the list row of the key, 0 when it is not listed.
    int listedRowOf(int kind, int key) {
        frmSelectDetail* q = query();
        q->CmbComFlow->setCurrentIndex(kind);
        q->btnSelect_Click_Action();
        for (int r = 1; r <= q->fpSpread1->maxRows(); ++r)
            if (q->fpSpread1->text(C::KeyColumn, r) == QString::number(key)) return r;
        ADD_FAILURE() << "key not listed: " << key;
        return 0;
    }
    // Double-clicks the record in the list of its kind; nothing when it is not listed.
    template <class Editor> Editor* openListedRecord(int kind, int key) {
        const int row = listedRowOf(kind, key);
        if (!row) return nullptr;
        query()->fpSpread1_DblClick(1, row);
        Base::settle();
        return ChildForm::Instance<Editor>();
    }
    // The cell editor open in the grid, if any.
    static QWidget* openCellEditor(SpreadGrid* grid) {
        QWidget* open = nullptr;
        for (QWidget* w : grid->view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) open = w;
        return open;
    }
    // The cell's editor opened with F2 and its text typed over; the editor, left open.
    static QLineEdit* typeInto(SpreadGrid* grid, int col, int row, const QString& text) {
        grid->view()->setFocus();
        grid->setActiveCell(col, row);
        QTest::keyClick(grid->view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(openCellEditor(grid));
        if (!editor) return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        return editor;
    }
    // A user's edit of one cell, as the grid's editor commits it.
    static void edit(SpreadGrid* grid, int col, int row, const QString& text) {
        SpreadModel* m = grid->model();
        m->setData(m->index(row - 1, col - 1), text, Qt::EditRole);
    }
};

class FieldworkWindowFixture : public FieldworkDriver<MainWindowFixture> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        openMain();
        RegisterFieldworkWindows();
    }
    void TearDown() override {
        for (int kind : {C::ErrandKind, C::ProcessKind})
            frmSelectDetail::RegisterEditor(kind, {});
        MainWindowFixture::TearDown();
    }

    // A record of the kind with only its key and company name.
    void storeNamed(int kind, int key, const QString& name) {
        if (kind == C::ErrandKind)
            execAdmin(qs("INSERT INTO TBL_For_Com_Detail (FCD_AutoNumber, FCD_CompanyName) VALUES (?, ?)"),
                      {key, name});
        else
            execAdmin(qs("INSERT INTO TBL_For_Com_Flow (FCF_AutoNumber, FCF_CompanyName) VALUES (?, ?)"),
                      {key, name});
    }
    int countOf(int kind) {
        return queryAdmin(qs("SELECT count(*) FROM ") + C::Info(kind).table).value(0).toInt();
    }

    // Runs a record's insert with the given key, put before the insert's first column.
    void insertWithKey(const SqlStatement& insert, const char* firstColumn, const char* keyColumn, int key) {
        QString text = insert.text;
        text.replace(qs("(") + qs(firstColumn), qs("(") + qs(keyColumn) + qs(", ") + qs(firstColumn));
        text.replace(qs("VALUES ("), qs("VALUES (?, "));
        QVariantList bound = insert.values;
        bound.prepend(key);
        execAdmin(text, bound);
    }

    // Shrinking the editor's frame snaps back to the minimum (twips); the button bar keeps its place.
    static void expectShrinkSnapsBack(RecordEditorForm* w, int minWidth, int minHeight, int barLeft) {
        w->frame()->showNormal();
        w->frame()->resize(300, 200);
        settle();
        EXPECT_EQ(w->frame()->width(), minWidth / 15);
        EXPECT_EQ(w->frame()->height(), minHeight / 15);
        EXPECT_EQ(w->fraButton->x(), barLeft / 15);
    }

    // The maximised editor shows every cell of its record sheet without a scroll bar; the sheet is never
    // smaller than designed (twips), and the rows of controls below it keep their order beneath it.
    static void expectWholeSheet(RecordEditorForm* w, SpreadGrid* sheet, QSize designTwips,
                                 const QList<QList<QWidget*>>& rowsBelow) {
        ASSERT_TRUE(w->isMaximizedChild());
        settle();
        QTableView* view = sheet->view();
        const QAbstractItemModel* cells = view->model();
        const int lastRow = cells->rowCount() - 1, lastCol = cells->columnCount() - 1;
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(view->rowViewportPosition(lastRow) + view->rowHeight(lastRow), view->viewport()->height());
        EXPECT_LE(view->columnViewportPosition(lastCol) + view->columnWidth(lastCol),
                  view->viewport()->width());
        EXPECT_GE(sheet->width(), designTwips.width() / 15);
        EXPECT_GE(sheet->height(), designTwips.height() / 15);
        int above = sheet->geometry().bottom();
        for (const QList<QWidget*>& row : rowsBelow) {
            int lowest = above;
            for (QWidget* control : row) {
                EXPECT_GT(control->y(), above) << control->objectName().toStdString();
                lowest = std::max(lowest, control->y());
            }
            above = lowest;
        }
    }

    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target, key, mods);
        settle();
    }
    // The texts of the boxes shown so far.
    QStringList messages() const {
        QStringList out;
        for (const auto& box : seams->messages->shown)
            out << box.text;
        return out;
    }
};

} // namespace FieldworkTesting
