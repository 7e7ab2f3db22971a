#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The administrator password of the shop database (the "DeleteButtonPassword" row of Settings)
// that guards the protected operations of the editors. The entry is only compared: it is never
// shown, logged or kept.
namespace AdminPassword
{
// The stored value may be the password itself (as older installations keep it) or
// "sha256:" + salt + ":" + hex digest of salt + password, which keeps it out of the database in
// the clear.
bool matches(const QString &stored, const QString &entered);
// A stored value of the second form for a new password.
QString hashed(const QString &password);

// True when the protected operation may go ahead: no password row, or the right password
// entered. ask returns the entry, or nothing when the dialog was cancelled.
bool allow(CHelixorODBCDatabase *db, const std::function<std::optional<QString>()> &ask,
           Prompter &prompter);
QString incorrectMessage();
} // namespace AdminPassword

} // namespace helixor
