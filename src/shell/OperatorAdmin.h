#pragma once
// The writes of the operator table mmtbl, each with its checks: the operator
// windows and the rights window show what comes back and write nothing themselves.
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "shell/Permissions.h"
#include <QString>

class OperatorAdmin {
public:
    // The right to give rights (the rights window); one operator must keep it.
    static constexpr int kRightsFlag = 27;

    enum class Refusal {
        None,
        EmptyName,
        NameExists,
        NameTooLong,
        NameTaken,
        WrongPassword,
        NewPasswordsDiffer,
        DeleteSignedIn,
        DeleteLast,
        DeleteLastRightsHolder,
        RemoveLastRightsHolder,
    };

    struct Result {
        Refusal refusal = Refusal::None;
        MessageSpec message; // the box the window shows for a refusal
        bool ok() const { return refusal == Refusal::None; }
    };

    explicit OperatorAdmin(Database& db = Database::shared());

    // GBK bytes an operator name may take (the width of mmtbl.uid).
    static int maxNameWidth();

    // A new operator: trimmed name, the digest of the password, no rights.
    Result add(const QString& name, const QString& password);

    // Renames the operator of row recno to newName trimmed. checkRename gives the
    // refusal without writing, so a window can refuse before asking its question.
    Result checkRename(qint64 recno, const QString& newName) const;
    Result rename(qint64 recno, const QString& newName);

    // Deletes the first operator named name (trimmed); an unknown name deletes
    // nothing and is no refusal. The signed-in operator, the last operator and the
    // last one holding the rights flag stay.
    Result checkRemove(const QString& name) const;
    Result remove(const QString& name);

    // The signed-in operator's (g_uid) own password.
    Result changeOwnPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

    // Stores the flags in every operator row named name (trimmed); an empty or
    // unknown name stores nothing.
    Result setRights(const QString& name, const permissions::Flags& flags);

    // The stored digest of a password as typed (trailing blanks do not count).
    static QString digest(const QString& password);

private:
    Database& m_db;
};
