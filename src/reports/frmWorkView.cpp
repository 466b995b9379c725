#include "reports/frmWorkView.h"

#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModLog.h"
#include "core/Seams.h"
#include "reports/WorkloadStats.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <algorithm>
#include <initializer_list>

using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
constexpr int DesignWidth = 12870, DesignHeight = 9120;
constexpr int MinWidth = 12870, MinHeight = 9120;

QLabel* newLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left / Tw, top / Tw);
    label->resize(label->sizeHint());
    return label;
}

struct Column {
    const char16_t* header;
    double width;
};

SpreadGrid* newGrid(QWidget* parent, const char* name, std::initializer_list<Column> columns) {
    auto* grid = new SpreadGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setMaxCols(int(columns.size()));
    int c = 1;
    for (const Column& column : columns) {
        grid->setColHeaderText(c, 0, QString::fromUtf16(column.header));
        grid->setColWidth(c, column.width);
        ++c;
    }
    grid->setMaxRows(frmWorkView::MinRows);
    grid->setFitColumns(true);
    grid->setLock(-1, -1, true);
    grid->setOperationMode(SpreadGrid::ModeReadOnly);
    return grid;
}

// A total label: its text read as a number, the amount added, the sum written back.
void addToTotal(QLabel* label, double amount) {
    const double sum = label->text().toDouble() + amount;
    label->setText(QString::number(sum, 'g', 15));
}

// Appends a row of the statistics to the grid.
void addRow(SpreadGrid* grid, std::initializer_list<QString> texts) {
    const int row = grid->appendRow();
    int c = 0;
    for (const QString& text : texts)
        grid->setText(++c, row, text);
}

} // namespace

frmWorkView::frmWorkView() : ChildForm(QStringLiteral("frmWorkView"), Caption()) {
    buildControls();
}

frmWorkView::~frmWorkView() = default;

QString frmWorkView::Caption() {
    return QStringLiteral("工作管理");
}

QSize frmWorkView::sizeHint() const {
    return {DesignWidth / Tw, DesignHeight / Tw};
}

void frmWorkView::buildControls() {
    resize(sizeHint());

    lblYear = newLabel(this, "lblYear", QStringLiteral("所属年度"), 240, 240);
    txtYear = new QLineEdit(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    ModCommon::SetMaxLength(txtYear, 4);
    ModCommon::PlaceTwips(txtYear, 1200, 180, 900, 315);
    lblMonth = newLabel(this, "lblMonth", QStringLiteral("所属开始月份"), 2500, 240);
    comMonth = new QComboBox(this);
    comMonth->setObjectName(QStringLiteral("comMonth"));
    ModCommon::PlaceTwips(comMonth, 3800, 180, 1100, 315);
    lblEndMonth = newLabel(this, "lblEndMonth", QStringLiteral("所属结束月份"), 5300, 240);
    comEndMonth = new QComboBox(this);
    comEndMonth->setObjectName(QStringLiteral("comEndMonth"));
    ModCommon::PlaceTwips(comEndMonth, 6600, 180, 1100, 315);
    for (QComboBox* box : {comMonth, comEndMonth}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    cmdCancel = new QPushButton(QStringLiteral("关闭(F12)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ModCommon::PlaceTwips(cmdCancel, 11400, 150, 1100, 375);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    ModCommon::PlaceTwips(Line1, 0, 660, DesignWidth, 30);

    tabWorkView = new QTabBar(this);
    tabWorkView->setObjectName(QStringLiteral("tabWorkView"));
    tabWorkView->addTab(QStringLiteral("以会计的角度统计"));
    tabWorkView->addTab(QStringLiteral("以账套的角度统计"));
    tabWorkView->move(240 / Tw, 780 / Tw);
    tabWorkView->resize(tabWorkView->sizeHint());

    const int frameTop = 780 + tabWorkView->height() * Tw;
    const int frameHeight = 7400;
    frmAcc = new QFrame(this);
    frmAcc->setObjectName(QStringLiteral("frmAcc"));
    frmAcc->setFrameShape(QFrame::StyledPanel);
    ModCommon::PlaceTwips(frmAcc, 240, frameTop, 12150, frameHeight);
    fpSpreadAcc = newGrid(frmAcc, "fpSpreadAcc",
                          {{u"会计姓名", 16.62},
                           {u"帐套数量", 8},
                           {u"凭证数量", 8},
                           {u"单据数量", 8},
                           {u"行业性质1", 27},
                           {u"行业性质2", 25.37}});
    ModCommon::PlaceTwips(fpSpreadAcc, 120, 120, 11900, 6700);
    newLabel(frmAcc, "lblAccTotal", QStringLiteral("合计："), 600, 6960);
    lblAccWrapTotal = newLabel(frmAcc, "lblAccWrapTotal", QStringLiteral("0"), 3300, 6960);
    lblAccBillTotal = newLabel(frmAcc, "lblAccBillTotal", QStringLiteral("0"), 4700, 6960);
    lblAccRecTotal = newLabel(frmAcc, "lblAccRecTotal", QStringLiteral("0"), 6100, 6960);

    frmWrap = new QFrame(this);
    frmWrap->setObjectName(QStringLiteral("frmWrap"));
    frmWrap->setFrameShape(QFrame::StyledPanel);
    ModCommon::PlaceTwips(frmWrap, 240, frameTop, 12150, frameHeight);
    fpSpreadWrap = newGrid(frmWrap, "fpSpreadWrap",
                           {{u"帐套号", 0},
                            {u"帐套名", 24.37},
                            {u"地区", 20.37},
                            {u"会计姓名", 12},
                            {u"本月票据是否取回", 12.75},
                            {u"凭证数量", 6.75},
                            {u"单据数量", 7},
                            {u"行业性质", 17.5}});
    fpSpreadWrap->setColHidden(1, true);
    ModCommon::PlaceTwips(fpSpreadWrap, 120, 120, 11900, 6700);
    newLabel(frmWrap, "lblWrapTotal", QStringLiteral("合计："), 600, 6960);
    lblWrapTotalBill = newLabel(frmWrap, "lblWrapTotalBill", QStringLiteral("0"), 8200, 6960);
    lblWrapTotalRec = newLabel(frmWrap, "lblWrapTotalRec", QStringLiteral("0"), 9100, 6960);
    for (QLabel* total :
         {lblAccWrapTotal, lblAccBillTotal, lblAccRecTotal, lblWrapTotalBill, lblWrapTotalRec})
        total->setMinimumWidth(1200 / Tw);

    connect(txtYear, &QLineEdit::textChanged, this, [this] { Refresh(); });
    for (QComboBox* box : {comMonth, comEndMonth}) {
        connect(box, &QComboBox::editTextChanged, this, [this] { monthTextChanged(); });
        connect(box, &QComboBox::activated, this, [this] { monthChosen(); });
    }
    connect(tabWorkView, &QTabBar::currentChanged, this, [this](int index) { tabWorkView_Click(index); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmWorkView::InitMonthList() {
    for (QComboBox* box : {comMonth, comEndMonth}) {
        const QSignalBlocker quiet(box);
        box->clear();
        for (int m = 1; m <= 12; ++m)
            box->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
        // Both boxes start empty; choosing the current month below fills them.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void frmWorkView::formLoad() {
    Skip([&] { tabWorkView_Click(0); });
    Skip([&] { InitMonthList(); });
    const QDate today = Seams::clock().today();
    Skip([&] { txtYear->setText(QString::number(today.year())); });
    Skip([&] { comMonth->setCurrentIndex(today.month() - 1); });
    Skip([&] { comEndMonth->setCurrentIndex(today.month() - 1); });
    // The load chose the months itself: no choice from a list follows these changes.
    m_textRefresh.reset();
}

void frmWorkView::tabWorkView_Click(int index) {
    frmAcc->setVisible(index == 0);
    frmWrap->setVisible(index != 0);
}

void frmWorkView::cmdCancel_Click() {
    FailureTrap::RunCommand([&] { Unload(FromCode); });
}

// --- the refresh rule ---

QStringList frmWorkView::periodTexts() const {
    return {txtYear->text(), comMonth->currentText(), comEndMonth->currentText()};
}

void frmWorkView::monthTextChanged() {
    m_textRefresh = periodTexts();
    Refresh();
}

void frmWorkView::monthChosen() {
    // Decided by the texts, not by time: a box shown by that refresh runs an event loop of its own.
    const bool refreshed = m_textRefresh == periodTexts();
    m_textRefresh.reset();
    if (!refreshed) Refresh();
}

bool frmWorkView::CheckMonth() {
    const QString first = comMonth->currentText().trimmed();
    const QString last = comEndMonth->currentText().trimmed();
    if (first.isEmpty() || last.isEmpty() || first <= last) return true;
    ModCommon::ShowMsg(QStringLiteral("所属开始月份不能大于所属结束月份"), Seams::OkOnly);
    comMonth->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmWorkView::ClearTotal() {
    for (QLabel* total :
         {lblAccWrapTotal, lblAccBillTotal, lblAccRecTotal, lblWrapTotalBill, lblWrapTotalRec})
        total->setText(QStringLiteral("0"));
}

void frmWorkView::Refresh() {
    bool inOrder = true;
    FailureTrap::RunCommand([&] { inOrder = CheckMonth(); });
    if (!inOrder) return;
    if (txtYear->text().size() != 4) return;
    ClearTotal();
    const QString year = txtYear->text();
    const QString first = comMonth->currentText().left(2);
    const QString last = comEndMonth->currentText().left(2);
    // One report of a missing industry for the whole refresh, both views together.
    m_industries = std::make_unique<WorkloadStats::Industries>([] { ModCommon::ShowInternalError(); });
    bindAccData(year, first, last);
    bindWrapData(year, first, last);
    m_industries.reset();
    Database::CloseDatabase();
}

QString frmWorkView::getInd(const QString& industryId) {
    if (m_industries) return m_industries->name(industryId);
    std::optional<QString> name;
    if (Database::OpenDatabase(QStringLiteral("Admin"))) {
        name = WorkloadStats::Industries::lookUp(industryId);
        Database::CloseDatabase();
    }
    if (!name) ModCommon::ShowInternalError();
    return name.value_or(QString());
}

void frmWorkView::fillView(const std::function<void()>& fill) {
    try {
        fill();
    } catch (const std::exception& e) {
        ModLog::WriteLog(objectName() + QStringLiteral(".Refresh\t") + QString::fromLocal8Bit(e.what()) +
                         QLatin1Char('\t') + ModLog::GeneralNow());
        ModCommon::ShowInternalError();
    } catch (...) {
        ModCommon::ShowInternalError();
    }
}

namespace {

// The period of the texts, opened on the shared connection; nothing (and a log line, as a query
// that cannot run gives one) when a text is not a number or the database cannot be opened.
// Nothing either, without a log line, while a month box is still empty: the load chooses the
// months one after the other, and a choice not made yet is no failure.
std::optional<WorkloadStats::Period> openPeriod(const QString& view, const QString& year,
                                                const QString& first, const QString& last) {
    if (first.trimmed().isEmpty() || last.trimmed().isEmpty()) return std::nullopt;
    const std::optional<WorkloadStats::Period> period = WorkloadStats::ParsePeriod(year, first, last);
    if (!period) {
        ModLog::WriteLog(ModLog::GeneralNow() + QStringLiteral("   ") + view + QStringLiteral("    ") +
                         QStringLiteral("所属年度或月份不是数字：%1 %2 %3").arg(year, first, last));
        return std::nullopt;
    }
    if (!Database::OpenDatabase(QStringLiteral("Admin"))) return std::nullopt;
    return period;
}

} // namespace

void frmWorkView::bindView(SpreadGrid* grid, const QString& view, const QString& year,
                           const QString& firstMonth, const QString& lastMonth, const ViewReader& read) {
    grid->setReDraw(false);
    fillView([&] {
        grid->setMaxRows(0);
        const auto period = openPeriod(view, year, firstMonth, lastMonth);
        if (!period) return;
        WorkloadStats::Industries own([] { ModCommon::ShowInternalError(); });
        read(*period, m_industries ? *m_industries : own);
    });
    // Empty rows make up the shortest list, also after a failure.
    grid->setMaxRows(std::max(grid->maxRows(), MinRows));
    grid->setReDraw(true);
}

void frmWorkView::bindAccData(const QString& year, const QString& firstMonth, const QString& lastMonth) {
    // The totals are summed as the rows come and written once.
    double sets = 0, bills = 0, receipts = 0;
    bindView(fpSpreadAcc, QStringLiteral("bindAccData"), year, firstMonth, lastMonth,
             [&](const WorkloadStats::Period& period, WorkloadStats::Industries& industries) {
                 WorkloadStats::ByAccountant(period, industries, [&](const WorkloadStats::AccountantRow& r) {
                     addRow(fpSpreadAcc, {r.name, QString::number(r.wrapCount), QString::number(r.billSum),
                                          QString::number(r.receiptSum), r.industry1, r.industry2});
                     sets += double(r.wrapCount);
                     bills += double(r.billSum);
                     receipts += double(r.receiptSum);
                 });
             });
    addToTotal(lblAccWrapTotal, sets);
    addToTotal(lblAccBillTotal, bills);
    addToTotal(lblAccRecTotal, receipts);
}

void frmWorkView::bindWrapData(const QString& year, const QString& firstMonth, const QString& lastMonth) {
    double bills = 0, receipts = 0;
    bindView(fpSpreadWrap, QStringLiteral("bindWrapData"), year, firstMonth, lastMonth,
             [&](const WorkloadStats::Period& period, WorkloadStats::Industries& industries) {
                 WorkloadStats::ByWrap(period, industries, [&](const WorkloadStats::WrapRow& r) {
                     addRow(fpSpreadWrap,
                            {QStringLiteral("0"), r.wrapName, r.location, r.accountant,
                             r.receiptsCollected ? QStringLiteral("是") : QStringLiteral("否"),
                             QString::number(r.billSum), QString::number(r.receiptSum), r.industry});
                     bills += double(r.billSum);
                     receipts += double(r.receiptSum);
                 });
             });
    addToTotal(lblWrapTotalBill, bills);
    addToTotal(lblWrapTotalRec, receipts);
}

// --- keys and size ---

bool frmWorkView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        cmdCancel_Click();
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

void frmWorkView::alignTotals() {
    const auto under = [](QLabel* label, SpreadGrid* grid, int col) {
        QTableView* view = grid->view();
        const int x = grid->mapTo(label->parentWidget(), view->viewport()->mapTo(grid, QPoint(0, 0))).x() +
                      view->columnViewportPosition(col - 1);
        label->move(x, label->y());
    };
    under(lblAccWrapTotal, fpSpreadAcc, 2);
    under(lblAccBillTotal, fpSpreadAcc, 3);
    under(lblAccRecTotal, fpSpreadAcc, 4);
    under(lblWrapTotalBill, fpSpreadWrap, 6);
    under(lblWrapTotalRec, fpSpreadWrap, 7);
}

void frmWorkView::formResize() {
    // Each total stands under its column, wherever the grid's header puts the columns.
    Skip([&] { alignTotals(); });
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    if (ModCommon::IsOtherChildMaximized(objectName())) return;
    Skip([&] { ModCommon::EnforceMinFormSize(this, Line1, false); });
    Skip([&] { keepMinimumSize(MinWidth, MinHeight); });
}
