#pragma once

#include "core/ClsUser.h"

#include <QString>
#include <optional>

// What the user windows decide without drawing anything: who may change which field of which
// account, the checks of the editor's fields and the list's search test.
namespace UserRules {

// Entries of the authority boxes; the index is the code stored in UserAuth.
QStringList AuthItems();
// "主管" for 1, "外勤" for 2, the empty text for any other code.
QString AuthText(int auth);

// Adding and deleting users, and changing another account's authority, are the supervisor's.
bool IsSupervisor(const ClsUserPtr& user);

// Which fields of the editor, and its save command, are open.
struct EditRights {
    bool name = false;
    bool password = false;
    bool authority = false;
    bool description = false;
    bool save = false;
    bool operator==(const EditRights&) const = default;
};
// newMode: a user is being added; signedOnAuth: the authority of the user who logged on (0 when
// nobody did); ownAccount: the edited account is the signed-on user's own.
EditRights RightsFor(bool newMode, int signedOnAuth, bool ownAccount);

// The editor's boxes as typed, and the authority index chosen.
struct Entry {
    QString name;
    QString password;
    QString description;
    int authIndex = 0;
};
enum class Field { Name, Password, Authority, Description };
struct Refusal {
    Field field;
    QString message;
};
// The checks that need no database, in the order they are made; the first one that fails.
std::optional<Refusal> CheckEntry(const Entry& entry);
// The refusal of a name that another user has, in the words of adding or of renaming.
Refusal NameTaken(bool adding);

// Names are compared as the logon compares them: blanks at both ends do not count.
QString TrimmedName(const QString& typed);

// Whether the list's search finds the user: by exact name, by authority, or by both (an empty
// name or an authority below 1 leaves that test out).
bool SearchMatches(const ClsUser& user, const QString& name, int authority);

} // namespace UserRules
