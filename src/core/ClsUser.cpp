#include "core/ClsUser.h"

#include "core/Database.h"
#include "core/PasswordHash.h"

#include <stdexcept>

ClsUserPtr CurrentUser;

bool CurrentUserIsSupervisor() {
    return CurrentUser && CurrentUser->UserAuth() == ClsUser::Supervisor;
}

void ClsUser::setUserName(const QVariant& value) {
    if (value.isNull()) throw std::invalid_argument("UserName is Null");
    m_name = value.toString();
}

void ClsUser::setUserDesc(const QVariant& value) {
    if (!value.isNull()) m_desc = value.toString();
}

void ClsUser::setUserAuth(const QVariant& value) {
    if (value.isNull()) throw std::invalid_argument("UserAuth is Null");
    bool ok = false;
    const int auth = value.toInt(&ok);
    if (!ok || auth < -32768 || auth > 32767) throw std::invalid_argument("UserAuth is not a 16-bit number");
    m_auth = static_cast<short>(auth);
}

void ClsUser::setUserPwd(const QVariant& value) {
    if (!value.isNull()) m_pwd = PasswordHash::hash(value.toString());
}

std::optional<UserList> ClsUser::GetUsers() const {
    UserList users;
    if (!ForEachUser([&](const ClsUserPtr& user) {
            users.push_back(user);
            return true;
        }))
        return std::nullopt;
    return users;
}

bool ClsUser::ForEachUser(const std::function<bool(const ClsUserPtr&)>& visit) const {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    const auto flag = [](const QVariant& v) {
        if (v.isNull()) throw std::invalid_argument("Yes/No column is Null");
        return v.toInt() != 0;
    };
    const bool read = Database::ForEachRow(
        QStringLiteral("SELECT * FROM TBL_Admin_User"), {},
        [&](const Database::Row& row) {
            auto user = std::make_shared<ClsUser>();
            user->setUserID(row.text(row.columnIndex(QStringLiteral("USR_Id"))));
            user->setUserName(row.value(QStringLiteral("USR_Name")));
            user->setStoredPwd(row.text(row.columnIndex(QStringLiteral("USR_Pwd"))));
            user->setUserAuth(row.value(QStringLiteral("USR_Auth")));
            user->setUserDesc(row.value(QStringLiteral("USR_Desc")));
            user->setIsDefault(flag(row.value(QStringLiteral("USR_Default"))));
            user->setIsDisplay(flag(row.value(QStringLiteral("USR_Display"))));
            return visit(user);
        },
        connection);
    if (!read) return false;
    Database::CloseConnect(connection);
    return true;
}

ClsUser* ClsUser::Save() {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return nullptr;
    const int rows = Database::ExecuteOnConnect(
        QStringLiteral(
            "INSERT INTO TBL_Admin_User (USR_Name, USR_Auth, USR_Pwd, USR_Desc) VALUES (?, ?, ?, ?)"),
        connection, {m_name, static_cast<int>(m_auth), m_pwd, m_desc});
    if (rows == 0) return nullptr;
    m_id = Database::GetFirstValue(QStringLiteral("SELECT last_insert_rowid()"), connection).toString();
    return this;
}

ClsUser* ClsUser::UpData() {
    try {
        ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
        if (!connection) return nullptr;
        const int rows = Database::ExecuteOnConnect(
            QStringLiteral("UPDATE TBL_Admin_User SET USR_Name = ?, USR_Desc = ?, USR_Auth = ?, USR_Pwd = ?, "
                           "USR_Default = ?, USR_Display = ? WHERE USR_Id = ?"),
            connection,
            {m_name, m_desc, static_cast<int>(m_auth), m_pwd, m_default ? 1 : 0, m_display ? 1 : 0,
             m_id.toInt()});
        Database::CloseConnect(connection);
        return rows > 0 ? this : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool ClsUser::DelData() {
    try {
        ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
        if (!connection) return false;
        const int rows = Database::ExecuteOnConnect(
            QStringLiteral("DELETE FROM TBL_Admin_User WHERE USR_Id = ?"), connection, {m_id.toInt()});
        Database::CloseConnect(connection);
        return rows > 0;
    } catch (...) {
        return false;
    }
}

void ClsUser::SetDefault(int id) {
    ConnectionPtr connection = Database::GetConnect(QStringLiteral("Admin"));
    if (!connection) return;
    // Both updates or neither: a failure between them must not leave every user unmarked.
    Database::InTransaction(connection, [&] {
        bool failed = false;
        Database::ExecuteOnConnect(QStringLiteral("UPDATE TBL_Admin_User SET USR_Default = 0"), connection,
                                   {}, &failed);
        if (failed) return false;
        Database::ExecuteOnConnect(
            QStringLiteral("UPDATE TBL_Admin_User SET USR_Default = 1 WHERE USR_Id = ?"), connection, {id},
            &failed);
        return !failed;
    });
    Database::CloseConnect(connection);
}

bool ClsUser::CheckPassword(const QString& typed) const {
    return PasswordHash::verify(m_pwd, typed);
}
