#include "admin/UserRules.h"

namespace UserRules {

QStringList AuthItems() {
    return {QStringLiteral("请选择．．．"), QStringLiteral("主管"), QStringLiteral("外勤")};
}

QString AuthText(int auth) {
    if (auth == ClsUser::Supervisor) return QStringLiteral("主管");
    if (auth == ClsUser::FieldStaff) return QStringLiteral("外勤");
    return QString();
}

bool IsSupervisor(const ClsUserPtr& user) {
    return user && user->UserAuth() == ClsUser::Supervisor;
}

EditRights RightsFor(bool newMode, int signedOnAuth, bool ownAccount) {
    const bool supervisor = signedOnAuth == ClsUser::Supervisor;
    if (newMode) return supervisor ? EditRights{true, true, true, true, true} : EditRights{};
    // Nobody changes his own authority: a supervisor could otherwise leave the agency without one.
    if (ownAccount) return {true, true, false, true, true};
    if (supervisor) return {true, true, true, true, true};
    return {};
}

QString TrimmedName(const QString& typed) {
    return typed.trimmed();
}

std::optional<Refusal> CheckEntry(const Entry& entry) {
    const QString name = TrimmedName(entry.name);
    if (name.isEmpty()) return Refusal{Field::Name, QStringLiteral("用户姓名不能为空！")};
    if (entry.authIndex == 0) return Refusal{Field::Authority, QStringLiteral("请选择用户权限！")};
    if (name.size() > 20) return Refusal{Field::Name, QStringLiteral("用户姓名长度不能超过20！")};
    if (entry.password.trimmed().size() > 20)
        return Refusal{Field::Password, QStringLiteral("用户密码长度不能超过20！")};
    if (entry.description.trimmed().size() > 100)
        return Refusal{Field::Description, QStringLiteral("用户说明长度不能超过100！")};
    return std::nullopt;
}

Refusal NameTaken(bool adding) {
    return {Field::Name, adding ? QStringLiteral("该用户姓名已存在，无法添加！")
                                : QStringLiteral("该用户姓名已存在，无法修改！")};
}

bool SearchMatches(const ClsUser& user, const QString& name, int authority) {
    if (name.isEmpty()) return user.UserAuth() == authority;
    if (authority < 1) return user.UserName() == name;
    return user.UserName() == name && user.UserAuth() == authority;
}

} // namespace UserRules
