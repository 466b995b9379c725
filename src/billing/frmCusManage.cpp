#include "billing/frmCusManage.h"

#include "billing/CustomerFeeList.h"
#include "billing/FeeModel.h"
#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/StoredDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace L = CustomerFeeList;

namespace {

// The largest fee the list's number cells can show.
constexpr double MaxFee = 99999999.99;

StoredDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* picker = new StoredDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    picker->showDate(Seams::clock().today());
    return picker;
}

void refuse(const QString& text) {
    ModCommon::ShowMsg(text, Seams::OkOnly | Seams::IconExclamation);
}

} // namespace

frmCusManage::frmCusManage(FeeListLink list, QWidget* parent) : QDialog(parent), m_list(std::move(list)) {
    setObjectName(QStringLiteral("frmCusManage"));
    setWindowTitle(QStringLiteral("客户维护"));
    setWindowIcon(ModCommon::GetAppIcon());
    buildControls();
}

void frmCusManage::buildControls() {
    auto* outer = new QVBoxLayout(this);
    frmCus = new QGroupBox(QStringLiteral("客户信息"), this);
    frmCus->setObjectName(QStringLiteral("frmCus"));
    outer->addWidget(frmCus);
    auto* grid = new QGridLayout(frmCus);
    const auto label = [&](QLabel*& l, const char* name, const QString& text, int row) {
        l = new QLabel(text, frmCus);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
    };
    label(lblMethod, "lblMethod", QStringLiteral("支付方式："), 0);
    comMethod = new QComboBox(frmCus);
    comMethod->setObjectName(QStringLiteral("comMethod"));
    comMethod->addItems(FeeModel::EditorMethodItems());
    comMethod->setCurrentIndex(-1);
    grid->addWidget(comMethod, 0, 1);
    label(lblMonthlyPay, "lblMonthlyPay", QStringLiteral("月服务费："), 1);
    txtMonthlyPay = new QLineEdit(QStringLiteral("0.00"), frmCus);
    txtMonthlyPay->setObjectName(QStringLiteral("txtMonthlyPay"));
    grid->addWidget(txtMonthlyPay, 1, 1);
    label(lblStart, "lblStart", QStringLiteral("合同有效期开始："), 2);
    DTPickerStart = datePicker(frmCus, "DTPickerStart");
    grid->addWidget(DTPickerStart, 2, 1);
    label(lblEnd, "lblEnd", QStringLiteral("合同有效期结束："), 3);
    DTPickerEnd = datePicker(frmCus, "DTPickerEnd");
    grid->addWidget(DTPickerEnd, 3, 1);
    grid->setColumnMinimumWidth(1, 180);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("保存(F3)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("关闭(F12)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSave, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

bool frmCusManage::Form_Load() {
    const bool loaded = LoadCustomer();
    if (loaded) ModCommon::CenterForm(this);
    return loaded;
}

bool frmCusManage::LoadCustomer() {
    RecordsetPtr rs = L::ReadCustomer(CusId);
    if (!rs) {
        reject();
        return false;
    }
    // Each field loads on its own: one that cannot be shown keeps its designed value and the others
    // still show what is stored, so that a save does not overwrite them with the designed values.
    bool failed = false;
    const auto field = [&](const std::function<void()>& load) {
        try {
            load();
        } catch (...) {
            failed = true;
        }
    };
    const QDate today = Seams::clock().today();
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        field([&] { setWindowTitle(rs->Field(L::StoredName).toString()); });
        field([&] {
            const QVariant code = rs->Field(L::StoredCode);
            bool ok = false;
            const int index = code.toInt(&ok) - 1;
            if (code.isNull() || !ok || index < 0 || index >= comMethod->count())
                throw std::out_of_range("no such pay method");
            comMethod->setCurrentIndex(index);
        });
        field([&] {
            const QVariant fee = rs->Field(L::StoredFee);
            if (fee.isNull()) throw std::invalid_argument("no fee");
            txtMonthlyPay->setText(FeeModel::NumberText(fee.toDouble()));
        });
        // A missing date is today's; a stored text that is no date is shown and kept as it is.
        field([&] { DTPickerStart->showStored(rs->Field(L::StoredBegin), today); });
        field([&] { DTPickerEnd->showStored(rs->Field(L::StoredEnd), today); });
    }
    if (failed) ModCommon::ShowInternalError();
    return true;
}

bool frmCusManage::chkData() {
    // Without a method the customer would be saved as owing nothing.
    if (comMethod->currentIndex() < 0) {
        refuse(QStringLiteral("请选择支付方式。"));
        comMethod->setFocus();
        return false;
    }
    const QString fee = txtMonthlyPay->text().trimmed();
    if (fee.isEmpty()) {
        refuse(QStringLiteral("月服务费不能为空。"));
        return false;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(fee, &ok);
    // A slip of the keys (".", "1.2.3") is refused as a fee, as is a number beyond a double. Above the
    // range the list could not show the fee nor its totals; "nan" and "inf" are no fee.
    if (!ok || !std::isfinite(value) || value < 0 || value > MaxFee) {
        refuse(QStringLiteral("月服务费输入不正确。"));
        txtMonthlyPay->setFocus();
        return false;
    }
    // A stored text that is no date is not compared: it stays as it is.
    const bool bothDates = !DTPickerStart->showsStoredText() && !DTPickerEnd->showsStoredText();
    if (bothDates && DTPickerEnd->date() < DTPickerStart->date()) {
        refuse(QStringLiteral("合同日期输入不正确。"));
        DTPickerStart->setFocus();
        return false;
    }
    if (bothDates && DTPickerStart->date().day() != DTPickerEnd->date().day())
        refuse(QStringLiteral("合同开始日期和结束日期不在同一天，\n可能造成软件无法正确计算费用。"));
    return true;
}

void frmCusManage::SaveCustomer() {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return;
    if (!L::OpenCustomer(CusId, connection)) {
        Database::CloseConnect(connection);
        reject();
        return;
    }
    // Every value bound: the dates as ISO dates, a stored text that is no date as it was.
    const int changed = Database::ExecuteOnConnect(
        QStringLiteral("UPDATE TBL_Income_Basic SET CUS_PayMethod = ?, CUS_MonthlyPay = ?, "
                       "CUS_ContractValidBegin = ?, CUS_ContractValidEnd = ? WHERE CUS_Id = ?"),
        connection,
        {comMethod->currentIndex() + 1, QLocale::c().toDouble(txtMonthlyPay->text().trimmed()),
         DTPickerStart->storedValue(), DTPickerEnd->storedValue(), CusId.toLongLong()});
    Database::CloseConnect(connection);
    if (changed != 1) {
        refuse(QStringLiteral("用户信息保存失败。"));
        return;
    }
    ModCommon::ShowMsg(QStringLiteral("用户信息保存成功。"), Seams::OkOnly | Seams::IconInformation);
    accept();
    if (m_list.Refresh) m_list.Refresh();
}

void frmCusManage::cmdSave_Click() {
    try {
        // The supervisor's command, whatever opened the dialog.
        if (!CurrentUserIsSupervisor()) return;
        if (!chkData()) return;
        SaveCustomer();
        if (m_list.ShowCustomer) m_list.ShowCustomer(CusId);
    } catch (const std::exception& e) {
        Seams::messages().show(QString::fromUtf8(e.what()), Seams::OkOnly, ModCommon::AppTitle());
    } catch (...) {
        Seams::messages().show(QStringLiteral("应用程序定义或对象定义错误"), Seams::OkOnly,
                               ModCommon::AppTitle());
    }
}

void frmCusManage::cmdCancel_Click() {
    reject();
}

bool frmCusManage::eventFilter(QObject* watched, QEvent* event) {
    // An input method's text reaches the fee box without a key: it keeps its digits and points only.
    if (event->type() == QEvent::InputMethod && watched == txtMonthlyPay) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        QString kept;
        for (const QChar c : input->commitString())
            if ((c >= u'0' && c <= u'9') || c == u'.') kept += c;
        if (kept != input->commitString()) {
            QInputMethodEvent plain;
            plain.setCommitString(kept);
            QCoreApplication::sendEvent(txtMonthlyPay, &plain);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return true;
        case Qt::Key_F3:
            if (cmdSave->isEnabled()) cmdSave_Click();
            return true;
        case Qt::Key_F12:
            cmdCancel_Click();
            return true;
        default:
            break;
        }
        // The fee box keeps digits and points only: every other character typed, a direction mark or
        // a character outside the BMP included, is taken back; editing keys and shortcuts pass.
        if (watched == txtMonthlyPay && !key->text().isEmpty() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const QChar c = key->text().at(0);
            const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
            if (!control && !(c >= u'0' && c <= u'9') && c != u'.') return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
