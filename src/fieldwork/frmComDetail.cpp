#include "fieldwork/frmComDetail.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "fieldwork/ComDetailPrint.h"
#include "fieldwork/ComDetailRecord.h"
#include "fieldwork/SelectDetailController.h"
#include "sheet/SpreadGrid.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>

using FailureTrap::RunCommand;
namespace R = ComDetailRecord;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

const QStringList& kindLabels() {
    static const QStringList labels = {
        u(u"起名"),
        u(u"工商注册："),
        u(u"    地址（私人产权）    "),
        u(u"租赁协议/发票：   "),
        u(u"房产税等          "),
        u(u"  印花税              "),
        u(u"注册资本：           "),
        u(u"印花税              "),
        u(u"公司章程               "),
        u(u"工商报到"),
        u(u"组织机构代码"),
        u(u"国税登记"),
        u(u"国税报到"),
        u(u"国税报税机"),
        u(u"国税发票审批"),
        u(u"地税登记"),
        u(u"地税报到"),
        u(u"地税发票审批"),
        u(u"地税开票机"),
        u(u"银行开户"),
    };
    return labels;
}

QDate endOfDates() {
    return QDate(9999, 12, 31);
}

} // namespace

QString frmComDetail::Caption() {
    return SelectDetailController::Info(SelectDetailController::ErrandKind).editorCaption;
}

frmComDetail::frmComDetail()
    : RecordEditorForm(QStringLiteral("frmComDetail"), Caption(),
                       {.minWidth = 12810,
                        .minHeight = 8940,
                        .buttonBarLeft = -870, // keeps the inactive delete button out of sight
                        .savedMessage = QStringLiteral("保存成功")}) {
    buildControls();
}

void frmComDetail::RegisterWithQueryWindow() {
    registerWithQueryWindow<frmComDetail>(SelectDetailController::ErrandKind);
}

void frmComDetail::buildControls() {
    resize(12690 / Tw, 8430 / Tw);
    buildGrids();

    fraButton = new QFrame(this);
    fraButton->setObjectName(QStringLiteral("fraButton"));
    fraButton->setFrameShape(QFrame::NoFrame);
    place(fraButton, 120, 7740, 5805, 555);
    struct Button {
        QPushButton** member;
        const char* name;
        const char16_t* caption;
        int left, width;
    };
    const Button buttons[] = {
        {&btnDel, "btnDel", u"删除(F4)", 30, 975},
        {&btnCopExcel, "btnCopExcel", u"复制到Excel(&C)", 990, 1575},
        {&Command1, "Command1", u"打印预览(&P)", 2550, 1215},
        {&btnSave, "btnSave", u"保存(F3)", 3735, 975},
        {&btnExit, "btnExit", u"关闭(F12)", 4710, 975},
    };
    for (const Button& b : buttons) {
        *b.member = new QPushButton(u(b.caption), fraButton);
        (*b.member)->setObjectName(QLatin1String(b.name));
        place(*b.member, b.left, 120, b.width, 375);
    }
    connect(btnCopExcel, &QPushButton::clicked, this, [this] { btnCopExcel_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    fpView = new SpreadGrid(this);
    fpView->setObjectName(QStringLiteral("fpView"));
    place(fpView, 8640, 3720, 2415, 1335);
    fpView->hide();

    connect(fpSpread1, &SpreadGrid::GotFocus, this, [this] { fpSpread1->setActiveCell(2, 1); });
    finishControls();
    showWholeSheet(fpSpread1);
}

void frmComDetail::buildGrids() {
    // Header grids: one value column, the labels in the row header.
    fpSpread4 = newGrid(this, "fpSpread4", 1, 3);
    place(fpSpread4, 120, 30, 6375, 1020);
    fpSpread5 = newGrid(this, "fpSpread5", 1, 3);
    place(fpSpread5, 6480, 30, 6015, 1020);
    const char16_t* left[] = {u"委     托     人：", u"单  位  名  称：", u"注  册  地  址："};
    const char16_t* right[] = {u"联   系   电   话：", u"合同 签定日期：", u"主   营   业   务："};
    for (int r = 1; r <= 3; ++r) {
        fpSpread4->setRowHeaderText(r, 0, u(left[r - 1]));
        fpSpread5->setRowHeaderText(r, 0, u(right[r - 1]));
    }
    fpSpread4->setRowHeaderColWidth(0, 17.75);
    fpSpread4->setColWidth(1, 52.12);
    fpSpread4->setCellTypeText(1, -1, 48);
    fpSpread5->setRowHeaderColWidth(0, 12.87);
    fpSpread5->setColWidth(1, 56);
    fpSpread5->setCellTypeText(1, 1, 48);
    fpSpread5->setCellTypeDate(1, BargainDateRow, QDate(1990, 1, 1), endOfDates());
    fpSpread5->setCellTypeText(1, 3, 49);
    for (SpreadGrid* g : {fpSpread4, fpSpread5})
        g->setColHeadersShow(false);

    // Errands: the label column, then the five attribute families.
    fpSpread1 = newGrid(this, "fpSpread1", 6, R::KindCount);
    place(fpSpread1, 120, 1050, 12375, 4515);
    const char16_t* headers[] = {u"委托事项", u"标准用时（计划）", u"政府部门收费",
                                 u"经办人",   u"实际完成日期",     u"备注"};
    const double widths[] = {15, 17.87, 13, 12.87, 11.62, 27};
    for (int c = 1; c <= 6; ++c) {
        fpSpread1->setColHeaderText(c, 0, u(headers[c - 1]));
        fpSpread1->setColWidth(c, widths[c - 1]);
    }
    fpSpread1->setRowHeaderColWidth(0, 2.62);
    for (int k = 1; k <= R::KindCount; ++k)
        fpSpread1->setText(1, k, kindLabels()[k - 1]);
    fpSpread1->setLock(1, -1, true);
    fpSpread1->setCellTypeText(2, -1, 48);
    fpSpread1->setCellTypeNumber(3, -1, 2, -999999999999.99, 9999999999999.99);
    fpSpread1->setCellTypeText(4, -1, 48);
    fpSpread1->setCellTypeDate(5, -1, QDate(1990, 1, 1), endOfDates());
    fpSpread1->setCellTypeText(6, -1, 49);

    // Hand-over to accounting: the first header column groups the two taxes, row 5 spans both.
    Frame1 = new QGroupBox(u(u"转入会计部情况"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 120, 5610, 6135, 2145);
    fpSpread2 = newGrid(Frame1, "fpSpread2", 1, 5);
    place(fpSpread2, 240, 360, 5655, 1695);
    fpSpread2->setRowHeaderCols(2);
    fpSpread2->setRowHeaderText(1, 0, u(u"国税"));
    fpSpread2->addRowHeaderSpan(1, 0, 2, 1);
    fpSpread2->setRowHeaderText(3, 0, u(u"地税"));
    fpSpread2->addRowHeaderSpan(3, 0, 2, 1);
    for (int r : {1, 3}) {
        fpSpread2->setRowHeaderText(r, 1, u(u"开始申报日期"));
        fpSpread2->setRowHeaderText(r + 1, 1, u(u"申报方式"));
    }
    fpSpread2->setRowHeaderText(5, 0, u(u"交接人"));
    fpSpread2->addRowHeaderSpan(5, 0, 1, 2);
    fpSpread2->setRowHeaderColWidth(0, 13.25);
    fpSpread2->setRowHeaderColWidth(1, 13.25);
    fpSpread2->setColWidth(1, 92.75);
    fpSpread2->setCellTypeDate(1, 1, QDate(1111, 1, 1), endOfDates());
    fpSpread2->setCellTypeText(1, 2, 48);
    fpSpread2->setCellTypeDate(1, 3, QDate(1999, 1, 1), endOfDates());
    fpSpread2->setCellTypeText(1, 4, 48);
    fpSpread2->setCellTypeText(1, 5, 48);

    Frame2 = new QGroupBox(u(u"转入外勤部情况"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 6360, 5610, 6135, 2145);
    fpSpread3 = newGrid(Frame2, "fpSpread3", 1, 4);
    place(fpSpread3, 240, 360, 5655, 1695);
    const char16_t* field[] = {u"取票人员", u"交税人员", u"报税人员", u"交接人"};
    for (int r = 1; r <= 4; ++r)
        fpSpread3->setRowHeaderText(r, 0, u(field[r - 1]));
    fpSpread3->setRowHeaderColWidth(0, 17.25);
    fpSpread3->setColWidth(1, 80.5);
    fpSpread3->setCellTypeText(1, -1, 48);
    for (SpreadGrid* g : {fpSpread2, fpSpread3})
        g->setColHeadersShow(false);
}

QList<SpreadGrid*> frmComDetail::valueGrids() const {
    return {fpSpread4, fpSpread5, fpSpread1, fpSpread2, fpSpread3};
}

void frmComDetail::Form_ShowData() {
    showQueriedRecord();
    fpSpread1->setActiveCell(-1, -1);
}

SqlStatement frmComDetail::selectSql(int key) const {
    return R::GetSelectSql(key);
}

QStringList frmComDetail::recordValues(const Recordset& rs) const {
    return R::GetRecordValues(rs);
}

void frmComDetail::ClearData() {
    fpSpread4->clearRange(1, 1, 1, 3, true);
    fpSpread5->clearRange(1, 1, 1, 3, true);
    fpSpread1->clearRange(2, 1, 6, R::KindCount, true);
    fpSpread2->clearRange(1, 1, 1, 5, true);
    fpSpread3->clearRange(1, 1, 1, 4, true);
}

QStringList frmComDetail::GetGridValues() const {
    QStringList values;
    values.reserve(R::ValueCount);
    auto rowByRow = [&](const SpreadGrid* g, int firstCol) {
        for (int r = 1; r <= g->maxRows(); ++r)
            for (int c = firstCol; c <= g->maxCols(); ++c)
                values << g->text(c, r).trimmed();
    };
    rowByRow(fpSpread4, 1);
    rowByRow(fpSpread5, 1);
    for (int c = 2; c <= fpSpread1->maxCols(); ++c)
        for (int r = 1; r <= fpSpread1->maxRows(); ++r)
            values << fpSpread1->text(c, r).trimmed();
    rowByRow(fpSpread2, 1);
    rowByRow(fpSpread3, 1);
    return values;
}

void frmComDetail::ShowRecord(const QStringList& tableOrder) {
    const QStringList v = R::ValuesFromTableOrder(tableOrder);
    fpSpread4->setText(1, 1, v.value(0));
    fpSpread4->setText(1, 2, v.value(1));
    fpSpread4->setText(1, 3, v.value(2));
    fpSpread5->setText(1, 1, v.value(3));
    fpSpread5->setText(1, 2, v.value(4).trimmed());
    fpSpread5->setText(1, 3, v.value(5));
    for (int f = 0; f < R::FamilyCount; ++f)
        for (int k = 1; k <= R::KindCount; ++k) {
            QString text = v.value(R::MatrixValue(f, k));
            if (f == 3) text = text.trimmed(); // completion dates
            fpSpread1->setText(f + 2, k, text);
        }
    for (int r = 1; r <= 5; ++r)
        fpSpread2->setText(1, r, v.value(R::FirstHandOver + r - 1).trimmed());
    for (int r = 1; r <= 4; ++r)
        fpSpread3->setText(1, r, v.value(R::FirstHandOver + 5 + r - 1).trimmed());
}

frmComDetail::WriteResult frmComDetail::writeRecord(const QStringList& values) {
    if (IsEditMode) return resultOf(R::UpdateRecord(RecordId, values));
    int key = 0;
    const FieldRecordSql::Written written = R::InsertRecord(values, &key);
    return inserted(written, key);
}

// Both outputs show what the screen shows: a cell still being typed into counts, as it does when
// the button's shortcut leaves the focus in the cell.
void frmComDetail::Command1_Click() {
    RunCommand([&] {
        commitEditors();
        ComDetailPrint::PreviewComDetail(GetGridValues());
    });
}

void frmComDetail::btnCopExcel_Click() {
    RunCommand([&] {
        commitEditors();
        ComDetailPrint::CopyToExcel(GetGridValues());
    });
}

bool frmComDetail::commandKey(int keyCode) {
    // The delete button's key does nothing, as the button does.
    return keyCode == KeyF4 || RecordEditorForm::commandKey(keyCode);
}
