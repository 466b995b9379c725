#include "reports/frmLookLogSelect.h"

#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/WheelWithFocus.h"
#include "reports/LogList.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QPointer<frmLookLogSelect>& openDialog() {
    static QPointer<frmLookLogSelect> open;
    return open;
}

} // namespace

frmLookLogSelect* frmLookLogSelect::instance() {
    return openDialog();
}

frmLookLogSelect* frmLookLogSelect::ShowDialog(LogWindowFilter logWindow) {
    if (!openDialog()) {
        auto* dialog = new frmLookLogSelect(ModCommon::MainWindow(), std::move(logWindow));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Form_Load();
        openDialog() = dialog;
    }
    frmLookLogSelect* dialog = openDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

QDate frmLookLogSelect::FirstDayOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

QDate frmLookLogSelect::LastDayOfMonth(const QDate& date) {
    return FirstDayOfMonth(date).addMonths(1).addDays(-1);
}

frmLookLogSelect::frmLookLogSelect(QWidget* parent, LogWindowFilter logWindow)
    : QDialog(parent), m_logWindow(std::move(logWindow)) {
    setObjectName(QStringLiteral("frmLookLogSelect"));
    setWindowTitle(QStringLiteral("日志过滤"));
    setWindowIcon(ModCommon::GetAppIcon());
    setModal(false);
    setFixedSize(4500 / Tw, 2900 / Tw);

    const auto label = [this](const QString& name, const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        ModCommon::PlaceTwips(l, 240, top + 60, 1100, 240);
        return l;
    };
    const auto dateBox = [this](const QString& name, int top) {
        auto* box = new QDateEdit(this);
        box->setObjectName(name);
        box->setCalendarPopup(true);
        TakeWheelOnlyWithFocus(box);
        box->setDisplayFormat(DateFormat);
        ModCommon::PlaceTwips(box, 1380, top, 2800, 330);
        return box;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("开始时期："), 240);
    CmbTimeBegin = dateBox(QStringLiteral("CmbTimeBegin"), 240);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("结束时期："), 720);
    CmbTimeEnd = dateBox(QStringLiteral("CmbTimeEnd"), 720);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("用户名称："), 1200);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    ModCommon::PlaceTwips(txtName, 1380, 1200, 2800, 330);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("操作："), 1680);
    CmbOperate = new QComboBox(this);
    CmbOperate->setObjectName(QStringLiteral("CmbOperate"));
    CmbOperate->addItems({QStringLiteral("结账"), QStringLiteral("反结账"), QStringLiteral("删除账套"),
                          QStringLiteral("账套变名"), QStringLiteral("全部")});
    // A kind can also be typed ("结帐" as well as "结账"); a text no rule knows filters nothing out.
    CmbOperate->setEditable(true);
    CmbOperate->setInsertPolicy(QComboBox::NoInsert);
    ModCommon::PlaceTwips(CmbOperate, 1380, 1680, 2800, 330);

    btnSelect = new QPushButton(QStringLiteral("查询(&F)"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    ModCommon::PlaceTwips(btnSelect, 1380, 2250, 1300, 400);
    btnExit = new QPushButton(QStringLiteral("关闭(F12)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    ModCommon::PlaceTwips(btnExit, 2880, 2250, 1300, 400);
    for (QPushButton* b : {btnSelect, btnExit})
        b->setAutoDefault(false);

    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelect_Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmLookLogSelect::Form_Load() {
    Skip([&] { CmbOperate->setCurrentIndex(4); });
    Skip([&] { ModCommon::CenterForm(this); });
    const QDate today = Seams::clock().today();
    Skip([&] { CmbTimeBegin->setDate(FirstDayOfMonth(today)); });
    Skip([&] { CmbTimeEnd->setDate(LastDayOfMonth(today)); });
}

void frmLookLogSelect::btnSelect_Click() {
    // The database's LIKE reads a pattern and a name only up to a NUL: such a user condition would list
    // rows that do not match it. No key types one; the dialog stays open with what was pasted.
    if (ModCommon::HasControlCharacter(txtName->text())) {
        ModCommon::ShowMsg(QStringLiteral("用户名称不能有不可见的控制字符。"),
                           Seams::OkOnly | Seams::IconExclamation);
        txtName->setFocus();
        return;
    }
    LogFilterRecord record{CmbTimeBegin->date().toString(DateFormat), CmbTimeEnd->date().toString(DateFormat),
                           txtName->text(), CmbOperate->currentText()};
    if (record.operation == QStringLiteral("全部")) record.operation.clear();
    // Writing into the log window loads it again when it was closed, with its import and full list.
    if (SpreadGrid* grid = m_logWindow ? m_logWindow(record) : nullptr) {
        bool listed = false;
        try {
            listed = ApplyLogFilter(*grid, CmbTimeBegin->date(), CmbTimeEnd->date(), record.userName,
                                    record.operation);
        } catch (...) {
        }
        if (!listed) ModCommon::ShowInternalError();
    }
    close();
}

bool frmLookLogSelect::ApplyLogFilter(SpreadGrid& grid, const QDate& begin, const QDate& end,
                                      const QString& user, const QString& operation) {
    const ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) {
        LogList::Empty(grid);
        return false;
    }
    return LogList::Fill(grid, LogList::Filtered(begin, end, user, LogList::RuleOf(operation)), connection);
}

void frmLookLogSelect::btnExit_Click() {
    close();
}

bool frmLookLogSelect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            btnExit_Click();
            return true;
        }
        if (ModCommon::EnterMovesOn(this, key->key(), [this] { focusNextChild(); })) return true;
    }
    return QDialog::eventFilter(watched, event);
}
