#include "billing/frmGatherManage.h"

#include "billing/CheckedDatePicker.h"
#include "billing/FeeModel.h"
#include "billing/frmCusManage.h"
#include "billing/frmGatherDetailed.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/ModMenuFocus.h"
#include "frame/frmLoading.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <stdexcept>

using FailureTrap::RunCommand;
using FailureTrap::Skip;
namespace L = CustomerFeeList;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
// The list starts with this many rows, empty ones included.
constexpr int ShownRows = 30;
constexpr int ButtonHeight = 375;

} // namespace

frmGatherManage::frmGatherManage()
    : ChildForm(QStringLiteral("frmGatherManage"), QStringLiteral("收款管理")) {
    buildControls();
}

void frmGatherManage::buildControls() {
    resize(13050 / Tw, 7200 / Tw);

    // The search conditions in one row; the labels take the width their text needs.
    auto* search = new QWidget(this);
    search->setObjectName(QStringLiteral("fraSearch"));
    ModCommon::PlaceTwips(search, 150, 150, 12750, 420);
    auto* row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    const auto label = [&](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, search);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l);
    };
    label(lblCutName, "lblCutName", QStringLiteral("客户名称"));
    txtCutName = new QLineEdit(search);
    txtCutName->setObjectName(QStringLiteral("txtCutName"));
    row->addWidget(txtCutName, 3);
    row->addSpacing(8);
    label(lblType, "lblType", QStringLiteral("收费方式"));
    comType = new QComboBox(search);
    comType->setObjectName(QStringLiteral("comType"));
    // The index is the pay-method code searched for, 0 for every method.
    comType->addItem(QStringLiteral("全部"));
    comType->addItems(FeeModel::MethodItems());
    row->addWidget(comType, 1);
    row->addSpacing(8);
    label(lblDateStart, "lblDateStart", QStringLiteral("合同有效期开始"));
    dateStart = new CheckedDatePicker(search);
    dateStart->setObjectName(QStringLiteral("dateStart"));
    row->addWidget(dateStart, 2);
    row->addSpacing(8);
    label(lblDateEnd, "lblDateEnd", QStringLiteral("合同有效期结束"));
    dateEnd = new CheckedDatePicker(search);
    dateEnd->setObjectName(QStringLiteral("dateEnd"));
    row->addWidget(dateEnd, 2);
    row->addSpacing(8);
    btnSearch = new QPushButton(QStringLiteral("查询"), search);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    row->addWidget(btnSearch);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    ModCommon::PlaceTwips(Line1, 0, 660, 13050, 30);

    Frame1 = new QGroupBox(QStringLiteral("查询结果"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ModCommon::PlaceTwips(Frame1, 150, 750, 12750, 5300);
    // The list lies on the window itself, over its frame.
    fpSpread1 = new SpreadGrid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    ModCommon::PlaceTwips(fpSpread1, 270, 1050, 12440, 4900);
    fpSpread1->raise();
    fpSpread1->setMaxCols(L::ColumnCount);
    fpSpread1->setMaxRows(0);
    fpSpread1->setColHeaderRows(2);
    struct Col {
        const char16_t* header;
        double width;
        bool number;
    };
    const Col cols[L::ColumnCount] = {
        {u"客户名称", 28.5, false},    {u"收费 方式", 5.37, false}, {u"服务费   （元/月）", 9, true},
        {u"应收款", 10.87, true},      {u"已收款", 10.12, true},    {u"余额", 9.87, true},
        {u"合同有效期", 20.12, false}, {u"Cus_Id", 0, false},       {u"目前应收", 0, false},
        {u"目前余额", 0, false},
    };
    for (int c = 1; c <= L::ColumnCount; ++c) {
        const Col& col = cols[c - 1];
        const bool bothTiers = c <= L::FeeColumn || c == L::PeriodColumn;
        fpSpread1->setColHeaderText(c, bothTiers ? 0 : 1, QString::fromUtf16(col.header));
        if (bothTiers) fpSpread1->addColHeaderSpan(c, 0, 1, 2);
        fpSpread1->setColWidth(c, col.width);
        if (col.width == 0) fpSpread1->setColHidden(c, true);
        if (col.number)
            fpSpread1->setCellTypeNumber(c, -1, 2);
        else
            fpSpread1->setCellTypeText(c, -1);
    }
    fpSpread1->setColHeaderText(L::TotalColumn, 0, QStringLiteral("收费（元）"));
    fpSpread1->addColHeaderSpan(L::TotalColumn, 0, 3, 1);
    fpSpread1->setHeaderAutoText(false, true);
    fpSpread1->setFitColumns(true);
    fpSpread1->setLock(-1, -1, true);
    fpSpread1->setOperationMode(SpreadGrid::ModeSingleSelect);

    cmdDetail = new QPushButton(QStringLiteral("客户管理(&R)"), this);
    cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
    ModCommon::PlaceTwips(cmdDetail, 150, 6250, 1400, ButtonHeight);
    cmdDelete = new QPushButton(QStringLiteral("删除客户(F2)"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    ModCommon::PlaceTwips(cmdDelete, 1650, 6250, 1400, ButtonHeight);
    cmdCancel = new QPushButton(QStringLiteral("关闭(F12)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ModCommon::PlaceTwips(cmdCancel, 3150, 6250, 1200, ButtonHeight);
    cmdDetail->setEnabled(false);
    cmdDelete->setEnabled(false);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(fpSpread1, &SpreadGrid::DblClick, this,
            [this](int col, int row) { fpSpread1_DblClick(col, row); });
    connect(fpSpread1, &SpreadGrid::MouseDown, this, [this] { fpSpread1_MouseDown(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmGatherManage::formLoad() {
    Skip([&] { comType->setCurrentIndex(0); });
    Skip([&] {
        dateStart->setChecked(false);
        dateEnd->setChecked(false);
    });
    m_firstActivation = true;
}

void frmGatherManage::formActivate() {
    if (!m_firstActivation) return;
    m_firstActivation = false;
    Skip([&] { getInfo(); });
    Skip([&] { ShowCusList(); });
    Skip([&] {
        if (!fpSpread1->text(L::NameColumn, 1).isEmpty()) enableCustomerCommands();
    });
}

void frmGatherManage::formUnload() {
    Skip([] { ModMenuFocus::ResetMenuLabel(); });
}

void frmGatherManage::formMouseMove() {
    ModMenuFocus::ResetMenuLabel();
}

void frmGatherManage::enableCustomerCommands() {
    if (!CurrentUserIsSupervisor()) return;
    cmdDetail->setEnabled(true);
    cmdDelete->setEnabled(true);
}

FeeListLink frmGatherManage::listLink() {
    return {[this] { getInfo(); }, [this](const QString& key) { ShowCustomer(key); }};
}

void frmGatherManage::ShowCustomer(const QString& key) {
    // By the key, not the row the dialog was opened on: a refill may have put another customer there,
    // whom the customer commands would then act on.
    const int rows = fpSpread1->maxRows();
    for (int r = 1; r <= rows && !key.isEmpty(); ++r) {
        if (fpSpread1->text(L::KeyColumn, r) == key) {
            fpSpread1->setActiveCell(L::NameColumn, r);
            return;
        }
    }
    fpSpread1->setActiveCell(-1, -1);
}

L::Search frmGatherManage::SearchConditions() const {
    L::Search s;
    s.name = txtCutName->text();
    s.payCode = std::max(0, comType->currentIndex());
    s.beginsOnOrAfter = dateStart->value();
    s.endsOnOrBefore = dateEnd->value();
    return s;
}

void frmGatherManage::getInfo() {
    // Forgotten first: a fill that fails leaves no names of an earlier one for the next notice.
    m_arrears.clear();
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return; // the connection said so itself
    const L::Search search = SearchConditions();
    // The grid takes the customers' rows at once, then their texts as they are read; the count
    // leaves the date conditions out, so rows it counted and the reader passed over go at the end.
    int counted = 0;
    const L::Statement count = L::BuildCountSql(search);
    // A table that cannot be counted cannot be listed either: it is reported once, as the list.
    const bool countable = Database::ForEachRow(
        count.text, count.values,
        [&](const Database::Row& row) {
            counted = int(std::clamp<qint64>(row.integer(0), 0, std::numeric_limits<int>::max()));
            return false;
        },
        connection);
    int filled = 0;
    bool complete = false;
    {
        fpSpread1->setReDraw(false);
        // However the reading ends, the connection is closed and the grid keeps the rows read, made up
        // to the shortest list with empty rows, painting on again.
        const auto done = qScopeGuard([&] {
            Database::CloseConnect(connection);
            fpSpread1->setMaxRows(std::max(ShownRows, filled));
            // The current cell is the last one written, the key of the last customer.
            fpSpread1->setCol(L::KeyColumn);
            fpSpread1->setRow(std::max(filled, 1));
            fpSpread1->setReDraw(true);
        });
        fpSpread1->setMaxRows(0);
        fpSpread1->setRowHeight(-1, 12);
        fpSpread1->setMaxRows(std::max(ShownRows, counted));
        complete =
            countable &&
            L::ForEachCustomer(search, Seams::clock().today(), connection, [&](const L::Customer& customer) {
                // A customer added since the count gets a row of his own.
                if (++filled > fpSpread1->maxRows()) fpSpread1->appendRow();
                if (filled == 1) enableCustomerCommands();
                L::RowTexts texts = L::Texts(customer);
                for (int c = 1; c <= L::ColumnCount; ++c)
                    fpSpread1->setText(c, filled, std::move(texts[size_t(c - 1)]));
                if (customer.figures.inArrears) m_arrears << customer.name.toString();
            });
    }
    if (!complete) throw std::runtime_error("收款列表读取失败。");
    if (filled > 0) return;
    frmLoading::ShowMessage(QStringLiteral("没有相关信息。"));
    Seams::clock().pause(2500);
    ModCommon::UnloadFormByName(QStringLiteral("frmLoading"), QString());
    cmdDetail->setEnabled(false);
    cmdDelete->setEnabled(false);
}

void frmGatherManage::ShowCusList() {
    if (m_arrears.isEmpty()) return;
    // However many there are, the names scroll inside a box that fits the screen.
    Seams::messages().showList(QStringLiteral("当前欠费客户："), m_arrears,
                               Seams::OkOnly | Seams::IconExclamation, QStringLiteral("欠费客户提示信息"));
    m_arrears.clear();
}

QString frmGatherManage::ArrearsList() const {
    return Seams::ListText(QString(), m_arrears);
}

void frmGatherManage::btnSearch_Click() {
    RunCommand([&] {
        // The database's LIKE reads a pattern and a name only up to a NUL: such a condition would list
        // customers that do not match it. No key types one.
        if (ModCommon::HasControlCharacter(txtCutName->text())) {
            ModCommon::ShowMsg(QStringLiteral("查询条件不能有不可见的控制字符。"),
                               Seams::OkOnly | Seams::IconExclamation);
            txtCutName->setFocus();
            return;
        }
        getInfo();
        ShowCusList();
    });
}

bool frmGatherManage::DeleteCustomer(qint64 key) {
    if (!Database::OpenDatabase(QStringLiteral("admin"))) return false;
    const L::Statement s = L::BuildDeleteSql(key);
    const int deleted = Database::ExecuteSql(s.text, s.values);
    Database::CloseDatabase();
    return deleted == 1;
}

void frmGatherManage::cmdDelete_Click() {
    RunCommand([&] {
        // The command is the supervisor's, whatever state the button is in.
        if (!CurrentUserIsSupervisor()) return;
        const int row = fpSpread1->activeRow();
        if (row < 1 || fpSpread1->text(L::NameColumn, row).isEmpty()) return;
        if (Seams::messages().show(QStringLiteral("确定要删除该客户吗？"), Seams::YesNo,
                                   QStringLiteral("确认删除")) != Seams::AnswerYes)
            return;
        bool ok = false;
        const qint64 key = fpSpread1->text(L::KeyColumn, row).toLongLong(&ok);
        if (!ok || !DeleteCustomer(key)) return;
        Seams::messages().show(QStringLiteral("删除数据成功 "), Seams::OkOnly, QString());
        fpSpread1->deleteRows(row, 1);
        fpSpread1->setMaxRows(fpSpread1->maxRows() - 1);
    });
}

void frmGatherManage::cmdDetail_Click() {
    RunCommand([&] {
        // The supervisor's command, whatever state the button is in.
        if (!CurrentUserIsSupervisor()) return;
        const int row = fpSpread1->activeRow();
        if (row < 1 || fpSpread1->text(L::NameColumn, row).isEmpty()) return;
        frmCusManage editor(listLink(), this);
        editor.CusRow = row;
        editor.CusId = fpSpread1->text(L::KeyColumn, row);
        if (editor.Form_Load()) Seams::dialogs().exec(&editor);
    });
}

void frmGatherManage::cmdCancel_Click() {
    RunCommand([&] { Unload(FromCode); });
}

void frmGatherManage::fpSpread1_DblClick(int /*col*/, int row) {
    RunCommand([&] {
        if (fpSpread1->maxRows() == 0 || row < 1 || row > fpSpread1->maxRows()) return;
        // A customer without both contract dates has no total and no ledger.
        if (fpSpread1->text(L::KeyColumn, row).isEmpty() || fpSpread1->text(L::TotalColumn, row).isEmpty())
            return;
        fpSpread1->setActiveCell(L::NameColumn, row);
        frmGatherDetailed ledger(listLink(), this);
        ledger.CusId = fpSpread1->text(L::KeyColumn, row);
        ledger.CusRow = row;
        if (ledger.Form_Load()) Seams::dialogs().exec(&ledger);
    });
}

void frmGatherManage::fpSpread1_MouseDown() {
    if (!fpSpread1->text().isEmpty()) enableCustomerCommands();
}

bool frmGatherManage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves on like Tab, wherever the focus is, the list included.
            focusNextChild();
            return true;
        case Qt::Key_F2:
            if (cmdDelete->isEnabled()) cmdDelete->click();
            return true;
        case Qt::Key_F12:
            cmdCancel->click();
            return true;
        default:
            break;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

void frmGatherManage::layoutControls() {
    QMdiSubWindow* outer = frame();
    if (!outer) return;
    Skip([&] {
        if (outer->isMaximized()) return;
        QSize size = outer->size();
        size.setWidth(std::max(size.width(), (12930 + Tw - 1) / Tw));
        size.setHeight(std::max(size.height(), 6000 / Tw));
        if (size != outer->size()) outer->resize(size);
    });
    // The rule is written for the window's outer size, in twips.
    const int width = outer->width() * Tw;
    const int height = outer->height() * Tw;
    const int frameTop = Frame1->y() * Tw;
    const int frameWidth = width - 300;
    const int frameHeight = height - frameTop - ButtonHeight - 1000;
    Skip([&] { ModCommon::PlaceTwips(Frame1, Frame1->x() * Tw, frameTop, frameWidth, frameHeight); });
    Skip([&] {
        const int left = fpSpread1->x() * Tw;
        ModCommon::PlaceTwips(fpSpread1, left, fpSpread1->y() * Tw, frameWidth - 2 * left + 230,
                              frameHeight - 400);
    });
    Skip([&] {
        const int top = frameTop + frameHeight + 200;
        for (QPushButton* b : {cmdDetail, cmdDelete, cmdCancel})
            b->move(b->x(), top / Tw);
    });
    Skip([&] {
        if (QWidget* search = findChild<QWidget*>(QStringLiteral("fraSearch")))
            search->resize(frameWidth / Tw, search->height());
    });
    // The minimum size above may have widened the window after the line was stretched.
    Skip([&] { Line1->resize(QWidget::width() - Line1->x(), Line1->height()); });
    Skip([&] { fpSpread1->setReDraw(true); });
}
