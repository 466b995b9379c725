#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClsUser;
using ClsUserPtr = std::shared_ptr<ClsUser>;
using UserList = std::vector<ClsUserPtr>;

// One console user: a row of TBL_Admin_User with its role and stored password.
class ClsUser {
public:
    enum Auth : short { Supervisor = 1, FieldStaff = 2 };

    QString UserID() const { return m_id; }
    void setUserID(const QString& id) { m_id = id; }

    QString UserName() const { return m_name; }
    // A Null fails (std::invalid_argument).
    void setUserName(const QVariant& value);

    QString UserDesc() const { return m_desc; }
    // A Null is ignored.
    void setUserDesc(const QVariant& value);

    short UserAuth() const { return m_auth; }
    // Converted to a 16-bit integer; a Null fails (std::invalid_argument).
    void setUserAuth(const QVariant& value);

    // The stored form; never a clear password that this system wrote.
    QString UserPwd() const { return m_pwd; }
    // Takes a NEW password in clear and keeps only its salted hash; a Null is ignored.
    void setUserPwd(const QVariant& value);

    bool IsDefault() const { return m_default; }
    void setIsDefault(bool value) { m_default = value; }
    bool IsDisplay() const { return m_display; }
    void setIsDisplay(bool value) { m_display = value; }

    // Every user in the table's natural order; nothing when the table could not be read.
    std::optional<UserList> GetUsers() const;
    // The same users handed to `visit` one by one as they are read, without a copy of the rows;
    // `visit` answers false to stop. False when the table could not be read.
    bool ForEachUser(const std::function<bool(const ClsUserPtr&)>& visit) const;
    // Inserts the user; this object, or nothing when no row was written.
    ClsUser* Save();
    // Updates the user's row; this object, or nothing on failure or when no row was written.
    ClsUser* UpData();
    // True when the user's row was deleted.
    bool DelData();
    // Marks one user, and only that one, as the user preselected at the next logon.
    void SetDefault(int id);
    // The logon's password test: a hash record or, from an older database, a clear password.
    bool CheckPassword(const QString& typed) const;

    // Fills the object from the stored form as read (no hashing).
    void setStoredPwd(const QString& stored) { m_pwd = stored; }

private:
    QString m_id;
    QString m_name;
    QString m_desc;
    short m_auth = 0;
    QString m_pwd;
    bool m_default = false;
    bool m_display = false;
};

// The user who logged on; empty until the logon sets it.
extern ClsUserPtr CurrentUser;
// True when a user is signed on and is a supervisor, as the supervisors' commands require.
bool CurrentUserIsSupervisor();
