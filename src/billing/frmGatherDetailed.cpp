#include "billing/frmGatherDetailed.h"

#include "billing/CustomerFeeList.h"
#include "billing/FeeModel.h"
#include "billing/ReceiptStatement.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/StoredDate.h"
#include "office/SheetLoader.h"
#include "sheet/SpreadGrid.h"
#include "sheet/frmPrintPreview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;
namespace L = CustomerFeeList;

namespace {
constexpr int MonthColumn = 1, ReceivableColumn = 2, ReceivedColumn = 3;
} // namespace

frmGatherDetailed::frmGatherDetailed(FeeListLink list, QWidget* parent)
    : QDialog(parent), m_list(std::move(list)) {
    setObjectName(QStringLiteral("frmGatherDetailed"));
    setWindowIcon(ModCommon::GetAppIcon());
    buildControls();
}

frmGatherDetailed::~frmGatherDetailed() = default;

void frmGatherDetailed::buildControls() {
    auto* outer = new QVBoxLayout(this);
    const auto label = [&](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
    };
    auto* top = new QHBoxLayout;
    label(lblYear, "lblYear", QStringLiteral("年份："));
    comYear = new QComboBox(this);
    comYear->setObjectName(QStringLiteral("comYear"));
    comYear->setMinimumWidth(80);
    label(lblMethodCaption, "lblMethodCaption", QStringLiteral("支付方式："));
    label(lblMethod, "lblMethod", QString());
    top->addWidget(lblYear);
    top->addWidget(comYear);
    top->addSpacing(12);
    top->addWidget(lblMethodCaption);
    top->addWidget(lblMethod);
    top->addStretch(1);
    outer->addLayout(top);
    auto* period = new QHBoxLayout;
    label(lblPeriodCaption, "lblPeriodCaption", QStringLiteral("合同有效期："));
    label(lblDateFrom, "lblDateFrom", QString());
    label(lblTilde, "lblTilde", QStringLiteral(" ～ "));
    label(lblDateTo, "lblDateTo", QString());
    for (QLabel* l : {lblPeriodCaption, lblDateFrom, lblTilde, lblDateTo})
        period->addWidget(l);
    period->addStretch(1);
    outer->addLayout(period);

    Frame1 = new QGroupBox(QStringLiteral("收款明细"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* inFrame = new QVBoxLayout(Frame1);
    fpSpread1 = new SpreadGrid(Frame1);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setMaxCols(3);
    fpSpread1->setMaxRows(12);
    const char16_t* headers[] = {u"月份", u"应收款", u"已收款"};
    const double widths[] = {3.75, 14, 12.62};
    for (int c = 1; c <= 3; ++c) {
        fpSpread1->setColHeaderText(c, 0, QString::fromUtf16(headers[c - 1]));
        fpSpread1->setColWidth(c, widths[c - 1]);
    }
    fpSpread1->setCellTypeText(MonthColumn, -1);
    fpSpread1->setCellTypeNumber(ReceivableColumn, -1, 2);
    fpSpread1->setCellTypeNumber(ReceivedColumn, -1, 2);
    fpSpread1->setLock(MonthColumn, -1, true);
    fpSpread1->setLock(ReceivableColumn, -1, true);
    fpSpread1->setLock(ReceivedColumn, -1, false);
    fpSpread1->setHAlign(MonthColumn, -1, Qt::AlignHCenter);
    // The month column numbers the rows already.
    fpSpread1->setRowHeadersShow(false);
    fpSpread1->setScrollBars(SpreadGrid::ScrollBarsNone);
    for (int r = 1; r <= 12; ++r)
        fpSpread1->setText(MonthColumn, r, QString::number(r));
    // Twelve months and the header, nothing to scroll.
    fpSpread1->setFixedSize(fpSpread1->columnPixels(1) + fpSpread1->columnPixels(2) +
                                fpSpread1->columnPixels(3) + 8,
                            SpreadGrid::pointsToPixels(fpSpread1->rowHeight(1)) * 12 +
                                SpreadGrid::pointsToPixels(fpSpread1->model()->colHeaderRowHeight(0)) + 6);
    inFrame->addWidget(fpSpread1);
    outer->addWidget(Frame1);

    fpSpread2 = new SpreadGrid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->hide();

    auto* buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("保存(F3)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdPrint = new QPushButton(QStringLiteral("打印预览(&P)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSave, cmdPrint, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(comYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!comYear->currentText().isEmpty()) getDetail(comYear->currentText());
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintGatherDetailed(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

bool frmGatherDetailed::Form_Load() {
    Skip([&] {
        if (!CurrentUserIsSupervisor()) cmdSave->setEnabled(false);
    });
    if (!LoadCustomerInfo()) return false;
    Skip([&] { ModCommon::CenterForm(this); });
    return true;
}

bool frmGatherDetailed::LoadCustomerInfo() {
    RecordsetPtr rs = L::ReadCustomer(CusId);
    if (!rs) {
        reject();
        return false;
    }
    try {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            setWindowTitle(rs->Field(L::StoredName).toString());
            m_begin = StoredDate::DateOf(rs->Field(L::StoredBegin));
            m_end = StoredDate::DateOf(rs->Field(L::StoredEnd));
            // A customer without both dates has no years to show.
            if (!m_begin.isValid() || !m_end.isValid()) throw std::invalid_argument("no contract period");
            const QSignalBlocker quiet(comYear);
            comYear->clear();
            for (int year = m_begin.year(); year <= m_end.year(); ++year)
                comYear->addItem(QString::number(year));
            // The ledger rounds the stored code to a whole number before naming the method.
            m_method = FeeModel::PayMethod(FeeModel::WholeCodeText(rs->Field(L::StoredCode)));
            lblMethod->setText(m_method);
            lblDateFrom->setText(FeeModel::ShortDate(m_begin));
            lblDateTo->setText(FeeModel::ShortDate(m_end));
            m_fee = rs->Field(L::StoredFee).toDouble();
        }
    } catch (...) {
        ModCommon::ShowInternalError();
    }
    if (comYear->count() > 0) {
        const QSignalBlocker quiet(comYear);
        comYear->setCurrentIndex(0);
    }
    if (!comYear->currentText().isEmpty()) getDetail(comYear->currentText());
    return true;
}

void frmGatherDetailed::getDetail(const QString& yearText) {
    const int year = yearText.toInt();
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return;
    fpSpread1->setMaxRows(0);
    fpSpread1->setMaxRows(12);
    for (int r = 1; r <= 12; ++r)
        fpSpread1->setText(MonthColumn, r, QString::number(r));
    m_loaded.fill({});
    const bool read = Database::ForEachRow(
        QStringLiteral(
            "SELECT DET_Month, DET_Fare FROM TBL_Income_Detail WHERE DET_Year = ? AND DET_CusId = ?"),
        {year, CusId.toLongLong()},
        [&](const Database::Row& row) {
            bool ok = false;
            const qint64 month = row.integer(0, &ok);
            // A month outside the year is no row of this grid.
            if (ok && month >= 1 && month <= 12) {
                LoadedMonth& loaded = m_loaded[size_t(month - 1)];
                loaded.amount = row.isNull(1) ? std::nullopt : std::optional<double>(row.real(1));
                fpSpread1->setText(ReceivedColumn, int(month),
                                   loaded.amount ? FeeModel::NumberText(*loaded.amount) : QString());
                loaded.shown = fpSpread1->text(ReceivedColumn, int(month));
            }
            return true;
        },
        connection);
    Database::CloseConnect(connection);
    if (!read) {
        ModCommon::ShowInternalError();
        return;
    }
    const FeeModel::ScheduleTerms terms{m_begin, m_end, m_fee, FeeModel::StepMonths(m_method)};
    const auto schedule = FeeModel::Schedule(terms, year);
    if (!schedule) {
        ModCommon::ShowInternalError();
        return;
    }
    for (int m = 1; m <= 12; ++m) {
        const std::optional<double>& amount = (*schedule)[size_t(m - 1)];
        fpSpread1->setText(ReceivableColumn, m, amount ? FeeModel::NumberText(*amount) : QString());
    }
}

bool frmGatherDetailed::SaveMonthFare(const ConnectionPtr& connection, int year, int month, double amount) {
    const qlonglong id = CusId.toLongLong();
    RecordsetPtr rows = Database::GetTemplateRecordSet(
        QStringLiteral(
            "SELECT count(*) FROM TBL_Income_Detail WHERE DET_Year = ? AND DET_CusId = ? AND DET_Month = ?"),
        connection, {year, id, month});
    if (!rows || rows->RecordCount() != 1) throw std::runtime_error("the month's receipts cannot be read");
    int changed = 0;
    if (rows->Value(0, 0).toInt() == 0)
        changed =
            Database::ExecuteOnConnect(QStringLiteral("INSERT INTO TBL_Income_Detail (DET_CusId, DET_Year, "
                                                      "DET_Fare, DET_Month) VALUES (?, ?, ?, ?)"),
                                       connection, {id, year, amount, month});
    else
        changed = Database::ExecuteOnConnect(
            QStringLiteral("UPDATE TBL_Income_Detail SET DET_Fare = ? "
                           "WHERE DET_Month = ? AND DET_CusId = ? AND DET_Year = ?"),
            connection, {amount, month, id, year});
    return changed == 1;
}

bool frmGatherDetailed::SaveAllMonths(int year) {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return false;
    // Every month or none: a month that cannot be written takes the others back with it.
    bool committed = false;
    {
        const auto close = qScopeGuard([&] { Database::CloseConnect(connection); });
        committed = Database::InTransaction(connection, [&] {
            for (int m = 1; m <= 12; ++m) {
                const QString typed = fpSpread1->text(ReceivedColumn, m).trimmed();
                const LoadedMonth& loaded = m_loaded[size_t(m - 1)];
                // A month as it was shown keeps its stored amount to the last digit.
                if (typed == loaded.shown.trimmed()) continue;
                double amount = 0;
                if (typed.isEmpty()) {
                    // An emptied month received nothing; no receipt row is ever deleted, and a month
                    // that had none gets none.
                    if (!loaded.amount) continue;
                } else {
                    const CellKind kind = *fpSpread1->model()->effectiveFormat(ReceivedColumn, m).kind;
                    const std::optional<double> number = SpreadModel::typedNumber(kind, typed);
                    if (!number) throw std::invalid_argument("no amount");
                    amount = *number;
                }
                if (!SaveMonthFare(connection, year, m, amount)) return false;
            }
            return true;
        });
    }
    if (!committed)
        ModCommon::ShowMsg(QStringLiteral("收款信息保存失败。"), Seams::OkOnly | Seams::IconExclamation);
    return committed;
}

void frmGatherDetailed::cmdSave_Click() {
    RunCommand([&] {
        // Field staff view and print; saving is the supervisor's, whatever state the button is in.
        if (!CurrentUserIsSupervisor()) return;
        if (comYear->currentText().isEmpty()) {
            ModCommon::ShowMsg(QStringLiteral("请选择年份。"), Seams::OkOnly | Seams::IconExclamation);
            comYear->setFocus();
            return;
        }
        // An amount still being typed counts.
        fpSpread1->commitEdit();
        // An amount that is no number of the cell's, or beyond its range, stays as typed and is put
        // right there.
        if (const QPoint refused = fpSpread1->refusedCell(); !refused.isNull()) {
            ModCommon::ShowMsg(QStringLiteral("已收款输入不正确。"), Seams::OkOnly | Seams::IconExclamation);
            fpSpread1->editCell(refused.x(), refused.y());
            return;
        }
        if (!SaveAllMonths(comYear->currentText().toInt())) return;
        ModCommon::ShowMsg(QStringLiteral("收款信息保存成功。"), Seams::OkOnly | Seams::IconExclamation);
        accept();
        if (m_list.Refresh) m_list.Refresh();
        if (m_list.ShowCustomer) m_list.ShowCustomer(CusId);
    });
}

void frmGatherDetailed::cmdCancel_Click() {
    reject();
}

bool frmGatherDetailed::LoadPrintTemplate(const QString& templatePath, const QString& logFile) {
    if (!ModFile::FileIsPresent(templatePath)) return false;
    SheetLoader::ExcelImport import;
    if (!import.open(templatePath, logFile)) return false;
    QStringList names;
    int count = 0;
    if (!import.listSheets(names, count) || count < 1) return false;
    return import.importSheet(0, *fpSpread2);
}

void frmGatherDetailed::FillPrintSheet() {
    ReceiptStatement::Values v;
    v.name = windowTitle();
    v.year = comYear->currentText();
    v.dateFrom = lblDateFrom->text();
    v.dateTo = lblDateTo->text();
    v.monthlyFee = m_fee;
    v.method = lblMethod->text();
    for (int m = 1; m <= 12; ++m) {
        v.receivable[m - 1] = fpSpread1->text(ReceivableColumn, m);
        v.received[m - 1] = fpSpread1->text(ReceivedColumn, m);
    }
    for (const ReceiptStatement::Cell& cell : ReceiptStatement::Cells(v))
        fpSpread2->setText(cell.col, cell.row, cell.text);
}

void frmGatherDetailed::DoPrint() {
    if (!mduGraphic::HasPrinter()) {
        Seams::messages().show(QStringLiteral("请先连接打印机。"), Seams::OkOnly, ModCommon::AppTitle());
        return;
    }
    fpSpread2->setBorderStyle(false);
    fpSpread2->setPrintBorder(false);
    // The template draws its own lines.
    fpSpread2->setPrintGrid(false);
    fpSpread2->setPrintColHeaders(false);
    fpSpread2->setPrintRowHeaders(false);
    fpSpread2->setPrintColor(true);
    frmPrintPreview::Preview(fpSpread2, 0, 1.0, 0, 0, true, this);
}

void frmGatherDetailed::PrintGatherDetailed() {
    RunCommand([&] {
        fpSpread1->commitEdit();
        if (LoadPrintTemplate(ProgramFolder::path(ReceiptStatement::TemplateFile()),
                              ProgramFolder::path(ReceiptStatement::LogFile()))) {
            FillPrintSheet();
            DoPrint();
            return;
        }
        ModCommon::ShowMsg(QStringLiteral("程序发生内部错误，请重新操作"), Seams::OkOnly);
    });
}

bool frmGatherDetailed::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            if (cmdSave->isEnabled()) cmdSave_Click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
