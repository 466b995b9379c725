#include "fieldwork/frmComFlow.h"

#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "core/StoredDate.h"
#include "fieldwork/ComFlowPrint.h"
#include "fieldwork/ComFlowRecord.h"
#include "fieldwork/SelectDetailController.h"
#include "fieldwork/frmComDetailInput.h"
#include "frame/StoredDateEdit.h"
#include "sheet/SpreadGrid.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using FailureTrap::RunCommand;
namespace R = ComFlowRecord;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
constexpr int ButtonBarLeft = -1020; // leaves only the edge of the inactive delete button in sight
constexpr int FooterTypingLimit = 48;

QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

struct Step {
    const char16_t* label;
    std::initializer_list<const char16_t*> states; // none: free text
};

const Step Steps[R::StepCount] = {
    {u" 领取营业执照", {u"已办理", u"未办理"}},
    {u"领取组织机构代码", {u"已办理", u"未办理"}},
    {u"公章、财务章、人名章", {u"客户自理", u"委托"}},
    {u"领取统计证", {u"已办理", u"未办理"}},
    {u"工商报到", {u"已办理", u"未办理"}},
    {u"街道办事处（统计科）", {u"已办理", u"未办理"}},
    {u"其他", {}},
    {u"领取税务正本", {u"已办理", u"未办理"}},
    {u"领取税务副本及代码章", {u"已办理", u"未办理"}},
    {u"购买CA证书/IC卡", {u"已办理", u"未办理"}},
    {u"国税所报到", {u"已办理", u"未办理"}},
    {u"当月是否进行税务申报", {u"是", u"否"}},
    {u"办理国税购票手续", {u"是", u"否"}},
    {u"是否申请一般纳税人", {u"是", u"否"}},
    {u"是否申请减免所得税", {u"是", u"否"}},
    {u"其他", {}},
    {u"注册地性质", {u"写字楼", u"住宅"}},
    {u"领取税务副本及代码章", {u"已办理", u"未办理"}},
    {u".购买CA证书/IC卡", {u"已办理", u"未办理"}},
    {u"房屋租凭合同、发票", {u"已办理", u"未办理"}},
    {u"房租完税证明", {u"已办理", u"未办理"}},
    {u"代码章", {u"已办理", u"未办理"}},
    {u"签定网上申报协议", {u"已办理", u"未办理"}},
    {u"领取综合申报密码", {u"已办理", u"未办理"}},
    {u"领取地税联系卡", {u"已办理", u"未办理"}},
    {u"地税所报到", {u"已办理", u"未办理"}},
    {u"街道/社区报到", {u"已办理", u"未办理"}},
    {u"当月是否进行税务申报", {u"是", u"否"}},
    {u"办理地税购票手续", {u"是", u"否"}},
    {u"其他", {}},
    {u"银行开户", {u"已办理", u"未办理"}},
    {u"备注", {}},
};

struct Group {
    const char16_t* label;
    int firstStep, stepCount;
};
const Group Groups[] = {{u"工商登记", 1, 7}, {u"国税登记", 8, 9}, {u"地税登记", 17, 14}, {u"其他", 31, 2}};
// State cells shown bold: the first step of each group, and the national-tax office report.
constexpr int BoldStates[] = {1, 8, 11, 17, 31};

QFont songTi(bool bold) {
    QFont f(u(u"宋体"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    return f;
}

} // namespace

QString frmComFlow::Caption() {
    return SelectDetailController::Info(SelectDetailController::ProcessKind).editorCaption;
}

QString frmComFlow::StepLabel(int step) {
    return step >= 1 && step <= R::StepCount ? u(Steps[step - 1].label) : QString();
}

QStringList frmComFlow::StepStates(int step) {
    QStringList out;
    if (step < 1 || step > R::StepCount) return out;
    for (const char16_t* s : Steps[step - 1].states)
        out << u(s);
    return out;
}

QDate frmComFlow::ParseTime(const QString& text) {
    return StoredDate::DateOf(text);
}

bool frmComFlow::TimeUnread() const {
    return DTime->showsStoredText();
}

frmComFlow::frmComFlow()
    : RecordEditorForm(QStringLiteral("frmComFlow"), Caption(),
                       {.minWidth = 12810,
                        .minHeight = 9015,
                        .buttonBarLeft = ButtonBarLeft,
                        .savedMessage = QStringLiteral("保存数据成功 ")}) {
    buildControls();
}

void frmComFlow::RegisterWithQueryWindow() {
    registerWithQueryWindow<frmComFlow>(SelectDetailController::ProcessKind);
}

void frmComFlow::buildControls() {
    resize(12690 / Tw, 8505 / Tw);
    buildGrids();

    struct Caption {
        QLabel** member;
        const char* name;
        const char16_t* text;
        int left, top, width, height;
    };
    const Caption labels[] = {
        {&Label1, "Label1", u"客户：", 120, 7680, 630, 195},
        {&Label2, "Label2", u"客服经理：", 3120, 7680, 1095, 255},
        {&Label3, "Label3", u"税务经办人：", 6480, 7680, 1335, 255},
        {&Label4, "Label4", u"时间：", 10080, 7680, 735, 255},
    };
    for (const Caption& c : labels) {
        *c.member = new QLabel(u(c.text), this);
        (*c.member)->setObjectName(QLatin1String(c.name));
        (*c.member)->setFont(songTi(true));
        place(*c.member, c.left, c.top, c.width + 120, c.height + 30);
    }
    struct Box {
        QLineEdit** member;
        const char* name;
        int left, top;
    };
    const Box boxList[] = {{&txtUser, "txtUser", 1080, 7635},
                           {&txtManager, "txtManager", 4410, 7680},
                           {&txthandle, "txthandle", 8040, 7680}};
    for (const Box& b : boxList) {
        *b.member = new QLineEdit(this);
        (*b.member)->setObjectName(QLatin1String(b.name));
        RecordEditorInput::LimitTyping(*b.member, FooterTypingLimit);
        place(*b.member, b.left, b.top, 1095 + 600, 300);
    }
    DTime = new StoredDateEdit(this);
    DTime->setObjectName(QStringLiteral("DTime"));
    // The locale's short form, always with the whole year.
    QString shown = QLocale().dateFormat(QLocale::ShortFormat);
    if (!shown.contains(QLatin1String("yyyy"))) shown.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    DTime->setDisplayFormat(shown);
    DTime->showDate(Seams::clock().today());
    place(DTime, 10800, 7680, 1695, 300);
    connect(DTime, &StoredDateEdit::userChanged, this, [this] { DTime_Change(); });

    fraButton = new QFrame(this);
    fraButton->setObjectName(QStringLiteral("fraButton"));
    fraButton->setFrameShape(QFrame::NoFrame);
    place(fraButton, ButtonBarLeft, 8010 - 30, 6400, 450);
    struct Button {
        QPushButton** member;
        const char* name;
        const char16_t* caption;
        int left, width;
    };
    // Positions in the window; the bar starts left of it.
    const Button buttons[] = {
        {&btnCopExcel, "btnCopExcel", u"复制到Excel(&C)", 60, 1695},
        {&btnPrint, "btnPrint", u"打印预览(&P)", 1740, 1425},
        {&btnSave, "btnSave", u"保存(F3)", 3150, 1095},
        {&btnExit, "btnExit", u"关闭(F12)", 4230, 1065},
        {&btnDel, "btnDel", u"删除", -1020, 1095},
    };
    for (const Button& b : buttons) {
        *b.member = new QPushButton(u(b.caption), fraButton);
        (*b.member)->setObjectName(QLatin1String(b.name));
        (*b.member)->setFont(songTi(false));
        place(*b.member, b.left - ButtonBarLeft, 30, b.width, 375);
    }
    connect(btnCopExcel, &QPushButton::clicked, this, [this] { btnCopExcel_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });

    fpView = new SpreadGrid(this);
    fpView->setObjectName(QStringLiteral("fpView"));
    fpView->hide();

    setTabOrder(fpSpread1, fpSpread2);
    setTabOrder(fpSpread2, fpSpread3);
    setTabOrder(fpSpread3, txtUser);
    setTabOrder(txtUser, txtManager);
    setTabOrder(txtManager, txthandle);
    setTabOrder(txthandle, DTime);
    setTabOrder(DTime, btnCopExcel);
    setTabOrder(btnCopExcel, btnPrint);
    setTabOrder(btnPrint, btnSave);
    setTabOrder(btnSave, btnExit);

    connect(fpSpread3, &SpreadGrid::GotFocus, this, [this] { fpSpread3->setActiveCell(StateCol, 1); });
    finishControls(boxes());
    showWholeSheet(fpSpread3);
}

void frmComFlow::buildGrids() {
    fpSpread1 = newGrid(this, "fpSpread1", 1, 3);
    place(fpSpread1, 120, 120, 6435, 975);
    fpSpread2 = newGrid(this, "fpSpread2", 1, 3);
    place(fpSpread2, 6480, 120, 6015, 975);
    const char16_t* left[] = {u"单  位  名  称：", u"联     系     人：", u"收  费  情  况："};
    const char16_t* right[] = {u"联  系  电  话：", u"主  营  业  务：", u"合同签定日期："};
    for (int r = 1; r <= 3; ++r) {
        fpSpread1->setRowHeaderText(r, 0, u(left[r - 1]));
        fpSpread2->setRowHeaderText(r, 0, u(right[r - 1]));
    }
    fpSpread1->setRowHeaderColWidth(0, 22);
    fpSpread2->setRowHeaderColWidth(0, 18.75);
    for (SpreadGrid* g : {fpSpread1, fpSpread2}) {
        g->setColWidth(1, 38.75);
        g->setCellTypeText(1, -1, 48);
        g->setColHeadersShow(false);
    }
    fpSpread2->setCellTypeDate(1, DateRow, QDate(1990, 1, 1), QDate(9999, 12, 31));

    fpSpread3 = newGrid(this, "fpSpread3", 7, R::StepCount);
    place(fpSpread3, 120, 1080, 12375, 6495);
    const char16_t* headers[] = {u"代办事项", u"状态",       u"开始办理时间", u"发证时间/取件时间",
                                 u"收费金额", u"费用支付方", u"经办人"};
    const double widths[] = {21.25, 11.37, 14.87, 18.75, 9.5, 8.5, 12.5};
    for (int c = 1; c <= 7; ++c) {
        fpSpread3->setColHeaderText(c, 0, u(headers[c - 1]));
        fpSpread3->setColWidth(c, widths[c - 1]);
    }
    fpSpread3->setRowHeaderColWidth(0, 3.12);
    fpSpread3->setRowHeaderBold(0, true);
    for (const Group& g : Groups) {
        fpSpread3->setRowHeaderText(g.firstStep, 0, u(g.label));
        fpSpread3->addRowHeaderSpan(g.firstStep, 0, g.stepCount, 1);
    }
    fpSpread3->setFontSize(-1, -1, 9.75);
    fpSpread3->setFontSize(StateCol, -1, 8.25);
    fpSpread3->setCellTypeText(StateCol, -1, 60);
    fpSpread3->setCellTypeDate(3, -1, QDate(1990, 1, 1), QDate(9999, 12, 31));
    fpSpread3->setCellTypeDate(4, -1, QDate(1990, 1, 1), QDate(9999, 12, 31));
    fpSpread3->setCellTypeNumber(5, -1, 2, -99999999.99, 99999999.99);
    fpSpread3->setCellTypeText(6, -1, 48);
    fpSpread3->setCellTypeText(7, -1, 48);
    for (int s = 1; s <= R::StepCount; ++s) {
        fpSpread3->setText(LabelCol, s, StepLabel(s));
        const QStringList states = StepStates(s);
        if (!states.isEmpty()) fpSpread3->setCellTypeComboBox(StateCol, s, states);
    }
    fpSpread3->setLock(LabelCol, -1, true);
    for (int s : BoldStates) {
        fpSpread3->setFontSize(StateCol, s, 9.75);
        fpSpread3->setFontBold(StateCol, s, true);
    }
}

QList<SpreadGrid*> frmComFlow::valueGrids() const {
    return {fpSpread1, fpSpread2, fpSpread3};
}
QList<QLineEdit*> frmComFlow::boxes() const {
    return {txtUser, txtManager, txthandle};
}

void frmComFlow::DTime_Change() {
    IsChanged = true;
}

void frmComFlow::FormShowData() {
    showQueriedRecord();
}

void frmComFlow::showNewRecordDefaults() {
    RecordEditorForm::showNewRecordDefaults();
    DTime->showDate(Seams::clock().today());
}

SqlStatement frmComFlow::selectSql(int key) const {
    return R::GetSelectSql(key);
}

QStringList frmComFlow::recordValues(const Recordset& rs) const {
    return R::GetRecordValues(rs);
}

void frmComFlow::ClearData() {
    fpSpread1->clearRange(1, 1, 1, 3, true);
    fpSpread2->clearRange(1, 1, 1, 3, true);
    fpSpread3->clearRange(StateCol, 1, 7, R::StepCount, true);
    for (QLineEdit* box : boxes())
        box->clear();
}

QStringList frmComFlow::GetGridValues() const {
    QStringList values;
    values.reserve(R::ValueCount);
    for (const SpreadGrid* g : {fpSpread1, fpSpread2})
        for (int r = 1; r <= g->maxRows(); ++r)
            for (int c = 1; c <= g->maxCols(); ++c)
                values << g->text(c, r);
    for (int c = StateCol; c <= fpSpread3->maxCols(); ++c)
        for (int r = 1; r <= fpSpread3->maxRows(); ++r)
            values << fpSpread3->text(c, r);
    for (const QLineEdit* box : boxes())
        values << box->text();
    values << DTime->storedValue();
    return values;
}

void frmComFlow::ShowRecord(const QStringList& tableOrder) {
    const QStringList v = R::ValuesFromTableOrder(tableOrder);
    for (int r = 1; r <= 3; ++r) {
        fpSpread1->setText(1, r, v.value(r - 1).trimmed());
        fpSpread2->setText(1, r, v.value(r + 2).trimmed());
    }
    for (int f = 0; f < R::FamilyCount; ++f)
        for (int s = 1; s <= R::StepCount; ++s)
            fpSpread3->setText(f + StateCol, s, v.value(R::MatrixValue(f, s)).trimmed());
    const QList<QLineEdit*> b = boxes();
    for (int i = 0; i < b.size(); ++i)
        RecordEditorInput::SetWholeText(b[i], v.value(R::FirstFooter + i).trimmed());
    DTime->showStored(v.value(R::FirstFooter + 3).trimmed());
}

frmComFlow::WriteResult frmComFlow::writeRecord(const QStringList& values) {
    if (IsEditMode) return resultOf(R::UpdateRecord(RecordId, values));
    int key = 0;
    const FieldRecordSql::Written written = R::InsertRecord(values, &key);
    return inserted(written, key);
}

// Both outputs show what the screen shows: a cell still being typed into counts, as it does when
// the button's shortcut leaves the focus in the cell.
void frmComFlow::btnPrint_Click() {
    RunCommand([&] {
        commitEditors();
        ComFlowPrint::PreviewComFlow(GetGridValues());
    });
}

void frmComFlow::btnCopExcel_Click() {
    RunCommand([&] {
        commitEditors();
        const QStringList values = GetGridValues();
        fpSpread1->setOperationMode(SpreadGrid::ModeNormal);
        ComFlowPrint::CopyToExcel(values);
    });
}
