#pragma once

#include "admin/frmUserEdit.h"
#include "core/ClsUser.h"
#include "frame/ChildForm.h"

#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// "用户管理": lists the console's users, searches them by name and authority, and adds, edits and
// deletes them through the user editor. Adding and deleting are the supervisor's.
class frmUserList : public ChildForm, public UserEditHost {
    Q_OBJECT
public:
    frmUserList();

    // Columns of the list; the key column is hidden.
    enum Column { NameColumn = 1, AuthColumn = 2, DescColumn = 3, KeyColumn = 4 };

    // Every listed user (IsDisplay set), in table order.
    void bindData() override;
    // The users that match the name exactly, the authority, or both; listed or not.
    void bindSearchData(const QString& name, int authority);
    // Styles the grid's current header cell.
    void SetCellStyle();
    void ShowAddInfo() override;
    void ShowEditInfo() override;

    // Every user as last read, listed or not.
    const UserList& users() const { return m_users; }

    void cmdSearch_Click();
    void cmdClear_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void btnClose_Click();
    void fpSpreadUser_DblClick(int col, int row);

    QLabel* lblTitle = nullptr;
    QFrame* Line1 = nullptr;
    QWidget* Picture2 = nullptr;
    QGroupBox* fraSearch = nullptr;
    QLabel* lblUsrName = nullptr;
    QLineEdit* txtUsrName = nullptr;
    QLabel* lblUsrAuth = nullptr;
    QComboBox* cmbUsrAuth = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClear = nullptr;
    QGroupBox* fraResult = nullptr;
    SpreadGrid* fpSpreadUser = nullptr;
    QWidget* Picture1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void formLoad() override;
    void formResize() override;
    QFrame* separatorLine() const override { return Line1; }
    void formMouseMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Fills the list from the users the test lets through, streamed from the table.
    void fill(const std::function<bool(const ClsUser&)>& listed, bool lockCells, bool trailingBlank);
    static std::array<QString, 4> rowTexts(const ClsUser& user);
    // The key in the hidden column of the active row; "" when there is none.
    QString activeKey() const;
    void openEditor(bool newMode, const ClsUserPtr& user);
    void noUserInfo();

    UserList m_users;
    ClsUserPtr m_selected;
};
