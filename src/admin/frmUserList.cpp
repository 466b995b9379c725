#include "admin/frmUserList.h"

#include "admin/AdminForms.h"
#include "admin/UserRules.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/Seams.h"
#include "frame/ModTabManager.h"
#include "sheet/SpreadGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>

using AdminForms::make;
using FailureTrap::RunCommand;
using FailureTrap::Skip;

namespace {

constexpr int Tw = ModCommon::TwipsPerPixel;

int tw(int pixels) {
    return pixels * Tw;
}

const QColor Beige(247, 241, 227);
const QColor HeaderGreen(0xC0, 0xFF, 0xC0);

void hint(const QString& text, int icon) {
    Seams::messages().show(text, Seams::OkOnly | icon, QStringLiteral("提示"));
}

} // namespace

frmUserList::frmUserList() : ChildForm(QStringLiteral("frmUserList"), QStringLiteral("用户管理")) {
    buildControls();
}

void frmUserList::buildControls() {
    resize(9600 / Tw, 7200 / Tw);

    lblTitle = make<QLabel>(this, "lblTitle", 240, 120, 3000, 390, QStringLiteral("用户管理"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    Line1 = make<QFrame>(this, "Line1", 0, 540, 9600, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Picture2 = make<QWidget>(this, "Picture2", 120, 660, 9360, 6440);

    fraSearch = make<QGroupBox>(Picture2, "fraSearch", 60, 0, 9240, 1140, QStringLiteral("查询条件"));
    lblUsrName = make<QLabel>(fraSearch, "lblUsrName", 240, 300, 1000, 300, QStringLiteral("用户姓名："));
    txtUsrName = make<QLineEdit>(fraSearch, "txtUsrName", 1260, 300, 6380, 300);
    lblUsrAuth = make<QLabel>(fraSearch, "lblUsrAuth", 240, 720, 1000, 300, QStringLiteral("用户权限："));
    cmbUsrAuth = make<QComboBox>(fraSearch, "cmbUsrAuth", 1260, 720, 6380, 300);
    cmbUsrAuth->setEditable(false); // Space opens the list
    cmdSearch = make<QPushButton>(fraSearch, "cmdSearch", 8040, 270, 1100, 375, QStringLiteral("查询(&F)"));
    cmdClear = make<QPushButton>(fraSearch, "cmdClear", 8040, 690, 1100, 375, QStringLiteral("取消查询(&C)"));
    for (QLabel* l : {lblUsrName, lblUsrAuth})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());

    fraResult = make<QGroupBox>(Picture2, "fraResult", 60, 1200, 9240, 4665, QStringLiteral("结果列表"));
    fpSpreadUser = make<SpreadGrid>(fraResult, "fpSpreadUser", 120, 300, 9000, 4065);
    fpSpreadUser->setMaxCols(4);
    fpSpreadUser->setMaxRows(0);
    const double widths[] = {25.25, 23.25, 37.75, 3.87};
    for (int c = 1; c <= 4; ++c)
        fpSpreadUser->setColWidth(c, widths[c - 1]);
    fpSpreadUser->setRowHeaderColWidth(0, 4.0);
    fpSpreadUser->setFitColumns(true);

    Picture1 = make<QWidget>(Picture2, "Picture1", 60, 5965, 3800, 375);
    cmdAdd = make<QPushButton>(Picture1, "cmdAdd", 0, 0, 1200, 375, QStringLiteral("新增(F2)"));
    cmdUpdate = make<QPushButton>(Picture1, "cmdUpdate", 1300, 0, 1200, 375, QStringLiteral("修改(&E)"));
    cmdDelete = make<QPushButton>(Picture1, "cmdDelete", 2600, 0, 1200, 375, QStringLiteral("删除(F4)"));
    btnClose = make<QPushButton>(Picture2, "btnClose", 3960, 5965, 1200, 375, QStringLiteral("关闭(F12)"));

    for (QPushButton* b : {cmdSearch, cmdClear, cmdAdd, cmdUpdate, cmdDelete, btnClose})
        b->setAutoDefault(false);
    setTabOrder(txtUsrName, cmbUsrAuth);
    setTabOrder(cmbUsrAuth, cmdSearch);
    setTabOrder(cmdSearch, cmdClear);
    setTabOrder(cmdClear, fpSpreadUser);
    setTabOrder(fpSpreadUser, cmdAdd);
    setTabOrder(cmdAdd, cmdUpdate);
    setTabOrder(cmdUpdate, cmdDelete);
    setTabOrder(cmdDelete, btnClose);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(fpSpreadUser, &SpreadGrid::DblClick, this,
            [this](int col, int row) { fpSpreadUser_DblClick(col, row); });

    // The window sees its keys before its controls.
    ModCommon::PreviewKeys(this);
}

void frmUserList::formLoad() {
    // The frame opens large enough to show every column of the list.
    Skip([&] {
        if (QMdiSubWindow* outer = frame())
            outer->resize(std::max(outer->width(), 9600 / Tw), std::max(outer->height(), 7200 / Tw));
    });
    // The tab is registered by the window skeleton around this set-up.
    RunCommand([&] {
        for (QWidget* w : std::initializer_list<QWidget*>{this, Picture1, Picture2, fraSearch, fraResult,
                                                          lblTitle, lblUsrName, lblUsrAuth, cmdAdd, cmdClear,
                                                          cmdDelete, cmdSearch, cmdUpdate})
            ModCommon::SetBackColor(w, Beige);
        const bool supervisor = UserRules::IsSupervisor(CurrentUser);
        cmdAdd->setEnabled(supervisor);
        cmdDelete->setEnabled(supervisor);
        cmdUpdate->setEnabled(true);
        cmbUsrAuth->addItems(UserRules::AuthItems());
        cmbUsrAuth->setCurrentIndex(0);
        bindData();
        fpSpreadUser->setColHidden(KeyColumn, true);
        const char16_t* headers[] = {u"用户姓名", u"用户权限", u"用户说明", u"用户ID"};
        for (int c = 1; c <= 4; ++c) {
            fpSpreadUser->setCol(c);
            fpSpreadUser->setRow(0);
            fpSpreadUser->setText(QString::fromUtf16(headers[c - 1]));
            SetCellStyle();
        }
    });
}

void frmUserList::SetCellStyle() {
    // The header takes the light green only when an even number of rows is listed at that moment.
    // Header cells are never edited, so they need no lock of their own.
    if (fpSpreadUser->maxRows() % 2 == 0) fpSpreadUser->setBackColor(HeaderGreen);
}

std::array<QString, 4> frmUserList::rowTexts(const ClsUser& user) {
    return {user.UserName(), UserRules::AuthText(user.UserAuth()), user.UserDesc(), user.UserID()};
}

void frmUserList::fill(const std::function<bool(const ClsUser&)>& listed, bool lockCells,
                       bool trailingBlank) {
    // Painting stays off while the list is filled, and comes back as it was however the fill ends.
    const bool redrew = fpSpreadUser->reDraw();
    fpSpreadUser->setReDraw(false);
    const auto redraw = qScopeGuard([&] { fpSpreadUser->setReDraw(redrew); });
    const int active = fpSpreadUser->activeRow();
    m_users.clear();
    std::vector<const ClsUser*> shown;
    bool blankAfter = false;
    bool read = false, returned = false;
    {
        // The users read are listed in one go, also when the reading ends early.
        const auto list = qScopeGuard([&] {
            const int rows = int(shown.size());
            fpSpreadUser->fillRows(rows, rows + (returned && blankAfter ? 1 : 0),
                                   [&](int r) { return rowTexts(*shown[size_t(r - 1)]); });
            if (lockCells)
                for (int r = 1; r <= rows; ++r)
                    for (int c = NameColumn; c <= KeyColumn; ++c)
                        fpSpreadUser->setLock(c, r, true);
        });
        read = ClsUser().ForEachUser([&](const ClsUserPtr& user) {
            m_users.push_back(user);
            const bool matched = listed(*user);
            if (matched) shown.push_back(user.get());
            // A search examines each user on a row of its own, which stays blank when he does not
            // match, so its list ends on a blank row unless the last user matched.
            blankAfter = trailingBlank && !matched;
            return true;
        });
        returned = true;
    }
    const int rows = fpSpreadUser->maxRows();
    if (rows > 0) fpSpreadUser->setActiveCell(1, std::clamp(active, 1, rows));
    if (!read) throw std::runtime_error("users unreadable");
}

void frmUserList::bindData() {
    RunCommand([&] {
        fill([](const ClsUser& user) { return user.IsDisplay(); }, true, false);
        fpSpreadUser->setOperationMode(SpreadGrid::ModeRow);
    });
}

void frmUserList::bindSearchData(const QString& name, int authority) {
    RunCommand([&] {
        fill([&](const ClsUser& user) { return UserRules::SearchMatches(user, name, authority); }, false,
             true);
    });
}

void frmUserList::ShowAddInfo() {
    hint(QStringLiteral("用户添加成功！"), Seams::IconInformation);
}

void frmUserList::ShowEditInfo() {
    hint(QStringLiteral("用户修改成功！"), Seams::IconInformation);
}

void frmUserList::noUserInfo() {
    hint(QStringLiteral("没有用户信息!"), Seams::IconExclamation);
}

void frmUserList::cmdSearch_Click() {
    RunCommand([&] {
        const QString name = txtUsrName->text();
        const int authority = cmbUsrAuth->currentIndex();
        if (name.isEmpty() && authority == 0)
            bindData();
        else
            bindSearchData(name, authority);
    });
}

void frmUserList::cmdClear_Click() {
    RunCommand([&] {
        txtUsrName->clear();
        cmbUsrAuth->setCurrentIndex(0);
        bindData();
        fpSpreadUser->setFocus();
    });
}

QString frmUserList::activeKey() const {
    const int row = fpSpreadUser->activeRow();
    return row < 1 ? QString() : fpSpreadUser->text(KeyColumn, row);
}

void frmUserList::openEditor(bool newMode, const ClsUserPtr& user) {
    frmUserEdit editor(this, this);
    editor.setMode(newMode ? QStringLiteral("NEW") : QStringLiteral("EDIT"));
    editor.setWindowTitle(newMode ? QStringLiteral("新增用户") : QStringLiteral("修改用户"));
    editor.ShowForm(user);
}

void frmUserList::cmdAdd_Click() {
    RunCommand([&] {
        // Reserved to the supervisor also when reached by key or by code.
        if (!UserRules::IsSupervisor(CurrentUser)) return;
        openEditor(true, std::make_shared<ClsUser>());
    });
}

void frmUserList::cmdUpdate_Click() {
    RunCommand([&] {
        if (fpSpreadUser->activeRow() < 1) return;
        const QString key = activeKey();
        if (key.isEmpty()) return noUserInfo();
        const QString wanted = key.trimmed();
        const auto found = std::find_if(m_users.begin(), m_users.end(),
                                        [&](const ClsUserPtr& u) { return u->UserID() == wanted; });
        // A user that is gone is not to be edited in place of the one edited before.
        if (found == m_users.end()) return noUserInfo();
        m_selected = *found;
        openEditor(false, m_selected);
    });
}

void frmUserList::fpSpreadUser_DblClick(int /*col*/, int row) {
    if (fpSpreadUser->maxRows() < 1 || row < 1) return;
    cmdUpdate_Click();
}

void frmUserList::cmdDelete_Click() {
    RunCommand([&] {
        if (!UserRules::IsSupervisor(CurrentUser)) return;
        if (fpSpreadUser->activeRow() < 1) return;
        const QString key = activeKey();
        if (key.isEmpty()) return noUserInfo();
        ClsUser user;
        user.setUserID(key);
        if (key == CurrentUser->UserID())
            return hint(QStringLiteral("不能删除自己。"), Seams::IconInformation);
        if (Seams::messages().show(QStringLiteral("确定删除该记录吗？"),
                                   Seams::OkCancel | Seams::IconQuestion,
                                   QStringLiteral("提示")) != Seams::AnswerOk)
            return;
        if (!user.DelData()) hint(QStringLiteral("记录删除失败，请重试。"), Seams::IconInformation);
        bindData();
    });
}

void frmUserList::btnClose_Click() {
    RunCommand([&] { Unload(FromCode); });
}

void frmUserList::formMouseMove() {
    ModTabManager::MenuButtonIndex = -1;
}

bool frmUserList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            bool handled = true;
            Skip([&] {
                switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    AdminForms::enterMovesOn(this);
                    break;
                case Qt::Key_F2:
                    if (cmdAdd->isEnabled()) cmdAdd_Click();
                    break;
                case Qt::Key_F4:
                    if (cmdDelete->isEnabled()) cmdDelete_Click();
                    break;
                case Qt::Key_F12:
                    btnClose_Click();
                    break;
                default:
                    handled = false;
                }
            });
            if (handled) return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

void frmUserList::formResize() {
    QMdiSubWindow* outer = frame();
    if (!outer || outer->isMinimized()) return;
    if (ModCommon::IsOtherChildMaximized(objectName())) return;

    Skip([&] { ModCommon::EnforceMinFormSize(this, Line1, false); });
    Skip([&] { keepMinimumSize(8000, 6000); });
    // In twips, as the rule was written.
    Skip([&] { Picture2->resize(width() - 2 * Picture2->x(), height() - Picture2->y() - 100 / Tw); });
    Skip([&] {
        fraSearch->resize(Picture2->width() - 2 * fraSearch->x(), fraSearch->height());
        fraResult->resize(fraSearch->width(), fraResult->height());
    });
    Skip([&] {
        fraResult->resize(fraResult->width(),
                          Picture2->height() - fraResult->y() - cmdSearch->height() - 100 / Tw);
    });
    Skip([&] {
        const int boxWidth = tw(fraSearch->width()) - tw(cmdSearch->width()) - tw(txtUsrName->x()) - 800;
        txtUsrName->resize(boxWidth / Tw, txtUsrName->height());
        cmdSearch->move(txtUsrName->x() + txtUsrName->width() + 400 / Tw, cmdSearch->y());
        cmbUsrAuth->resize(txtUsrName->width(), cmbUsrAuth->height());
        cmdClear->move(cmdSearch->x(), cmdClear->y());
    });
    Skip([&] {
        fpSpreadUser->resize(fraResult->width() - 2 * fpSpreadUser->x(),
                             fraResult->height() - 2 * fpSpreadUser->y());
    });
    Skip([&] {
        Picture1->move(Picture1->x(), fraResult->y() + fraResult->height() + 100 / Tw);
        btnClose->move(btnClose->x(), Picture1->y());
        Picture1->resize(Picture1->width(), cmdAdd->height());
    });
    Skip([&] { fpSpreadUser->setReDraw(true); });
}
