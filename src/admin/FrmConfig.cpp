#include "admin/FrmConfig.h"

#include "admin/AdminForms.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/ModTabManager.h"
#include "frame/frmLogon.h"
#include "frame/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using AdminForms::make;
using FailureTrap::Skip;
namespace CI = CompanyInfo;

namespace {
void showOwnWindow(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
} // namespace

void ShowLogonWindow(bool autoUpdate) {
    auto* logon = new frmLogon(autoUpdate);
    // Its load has handed the company name to the main window; without one, the wizard asks first.
    // A database that cannot be read is no new installation: the logon window stays, with what its
    // load has said, rather than asking the company anew for a save that cannot succeed.
    if (frmMain::CompanyTitle.isEmpty() && CompanyInfo::IsUnset()) {
        delete logon;
        showOwnWindow(new FrmConfig(autoUpdate));
        return;
    }
    showOwnWindow(logon);
}

FrmConfig::FrmConfig(bool autoUpdate, QWidget* parent) : QWidget(parent), m_autoUpdate(autoUpdate) {
    buildControls();
    Skip([&] { ModCommon::CenterForm(this); });
    Skip([&] { ModTabManager::ApplyFormStyle(this); });
}

void FrmConfig::buildControls() {
    AdminForms::makeDialog(this, QStringLiteral("FrmConfig"), QStringLiteral("系统设置向导"), 7200, 6000);

    lblPage = make<QLabel>(this, "lblPage", 240, 150, 6600, 360, QStringLiteral("填写基本信息"));
    QFont pageFont = lblPage->font();
    pageFont.setBold(true);
    pageFont.setPointSize(pageFont.pointSize() + 2);
    lblPage->setFont(pageFont);

    FrameInfo = make<QGroupBox>(this, "FrameInfo", 240, 600, 6720, 3480, QStringLiteral("代理公司基本信息"));
    const struct {
        const char* label;
        const char* box;
        const char16_t* caption;
    } rows[] = {
        {"lblOrgName", "txtOrgName", u"公司名称"},
        {"lblJuridicalPerson", "txtJuridicalPerson", u"法人代表"},
        {"lblTel", "txtTel", u"电话"},
        {"lblOrgAddr", "txtOrgAddr", u"地址"},
        {"lblFax", "txtFax", u"传真"},
        {"lblPostNo", "txtPostNo", u"邮政编码"},
        {"lblEmail", "txtEmail", u"电子信箱"},
    };
    std::array<QLabel*, CI::FieldCount> labels{};
    for (int f = 0; f < CI::FieldCount; ++f) {
        const int top = 390 + f * 420;
        labels[f] =
            make<QLabel>(FrameInfo, rows[f].label, 300, top, 1200, 330, QString::fromUtf16(rows[f].caption));
        m_boxes[f] = make<QLineEdit>(FrameInfo, rows[f].box, 1560, top, 4860, 330);
        ModCommon::SetMaxLength(m_boxes[f], CI::MaxLength(CI::Field(f)));
    }
    lblOrgName = labels[CI::Name];
    lblJuridicalPerson = labels[CI::Corporation];
    lblTel = labels[CI::Tel];
    lblOrgAddr = labels[CI::Address];
    lblFax = labels[CI::Fax];
    lblPostNo = labels[CI::Postcode];
    lblEmail = labels[CI::Email];
    txtOrgName = m_boxes[CI::Name];
    txtJuridicalPerson = m_boxes[CI::Corporation];
    txtTel = m_boxes[CI::Tel];
    txtOrgAddr = m_boxes[CI::Address];
    txtFax = m_boxes[CI::Fax];
    txtPostNo = m_boxes[CI::Postcode];
    txtEmail = m_boxes[CI::Email];

    Frame6 = make<QGroupBox>(this, "Frame6", 240, 4200, 6720, 780, QStringLiteral("说明"));
    lblBasicInfo =
        make<QLabel>(Frame6, "lblBasicInfo", 300, 330, 6120, 330, QStringLiteral("此信息主要为管理端服务。"));

    CmdSubmit = make<QPushButton>(this, "CmdSubmit", 4200, 5250, 1200, 390, QStringLiteral("提交(&S)"));
    Command4 = make<QPushButton>(this, "Command4", 5640, 5250, 1200, 390, QStringLiteral("取消(&Q)"));
    for (QPushButton* b : {CmdSubmit, Command4}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    QWidget* previous = nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(txtOrgName), static_cast<QWidget*>(txtJuridicalPerson),
          static_cast<QWidget*>(txtTel), static_cast<QWidget*>(txtOrgAddr), static_cast<QWidget*>(txtFax),
          static_cast<QWidget*>(txtPostNo), static_cast<QWidget*>(txtEmail), static_cast<QWidget*>(CmdSubmit),
          static_cast<QWidget*>(Command4)}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    txtOrgName->setFocus();

    connect(CmdSubmit, &QPushButton::clicked, this, [this] { CmdSubmit_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(txtPostNo, &QLineEdit::textChanged, this, [this] { txtPostNo_Change(); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

CI::Field FrmConfig::fieldOf(QObject* widget) const {
    for (int f = 0; f < CI::FieldCount; ++f)
        if (m_boxes[f] == widget) return CI::Field(f);
    return CI::FieldCount;
}

void FrmConfig::txtPostNo_Change() {
    // A key counts as the last key once it has changed the box: one the full box refused changes
    // nothing, and a Delete after it must not take back a second character for it.
    if (m_typingKey != NoKey) {
        m_lastKey = m_typingKey;
        m_typingKey = NoKey;
    }
    if (CI::PostcodeKeepsChange(m_lastKey)) return;
    // Takes back the character just typed, as a Backspace key press would; that Backspace is then
    // the last key, so the change it makes stands.
    m_lastKey = 8;
    txtPostNo->backspace();
}

bool FrmConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) m_typingKey = NoKey;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const QString text = key->text();
        // Only a character typed into the postcode box can be its last key: Delete, Tab or a key of
        // another box must not make it take back a second character. Tab moves the focus.
        m_typingKey = NoKey;
        if (watched == txtPostNo && !text.isEmpty() && key->key() != Qt::Key_Tab &&
            key->key() != Qt::Key_Backtab && CI::IsTypedCharacter(text.at(0).unicode()))
            m_typingKey = text.at(0).unicode();
        if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            AdminForms::enterMovesOn(this);
            return true;
        }
        if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape) {
            quit();
            return true;
        }
        const CI::Field field = fieldOf(watched);
        if (field == CI::FieldCount || field == CI::Postcode) return QWidget::eventFilter(watched, event);
        if (key->key() == Qt::Key_V && mods == Qt::ControlModifier) {
            if (CI::CtrlVEmptiesClipboard(field)) QApplication::clipboard()->clear();
            return true;
        }
        // The filters judge printable characters only: Delete, the arrows, Home, End and the
        // control keys edit every box.
        if (!text.isEmpty() && CI::IsPrintableCharacter(text.at(0).unicode()) &&
            CI::FilterKey(field, text.at(0).unicode()) == 0)
            return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const CI::Field field = fieldOf(watched);
        if (field != CI::FieldCount && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
            CI::RightButtonEmptiesClipboard(field))
            QApplication::clipboard()->clear();
    }
    return QWidget::eventFilter(watched, event);
}

void FrmConfig::CmdSubmit_Click() {
    FailureTrap::RunCommand([&] {
        CI::Texts texts;
        for (int f = 0; f < CI::FieldCount; ++f)
            texts[f] = m_boxes[f]->text();
        if (const auto refusal = CI::Check(texts)) {
            ModCommon::ShowMsg(refusal->message, Seams::OkOnly);
            m_boxes[refusal->field]->setFocus();
            return;
        }
        if (CI::Save(texts) != CI::SaveResult::Saved) return;
        // The logon window loads afresh and hands the new name to the main window.
        m_handedOver = true;
        showOwnWindow(new frmLogon(m_autoUpdate));
        close();
    });
}

void FrmConfig::Command4_Click() {
    quit();
}

void FrmConfig::quit() {
    Seams::process().exitNow(0);
}

void FrmConfig::closeEvent(QCloseEvent* event) {
    if (!m_handedOver) quit();
    event->accept();
}
