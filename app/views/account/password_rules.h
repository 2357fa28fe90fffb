#pragma once
// The checks of the password-change form, run on the texts as they will be sent: each trimmed of white space at
// both ends.

#include <QString>

#include <optional>

namespace passwordRules {

/** "Champ requis" when the current password is empty once trimmed. */
std::optional<QString> currentPasswordError(const QString &typed);
/** "Champ requis" when empty once trimmed; "Au moins 6 caractères requis" when shorter than 6 UTF-16 code units
    once trimmed. */
std::optional<QString> newPasswordError(const QString &typed);
/** "Les mots de passe ne correspondent pas" when the trimmed confirmation differs from the trimmed new password. */
std::optional<QString> confirmationError(const QString &typedConfirmation, const QString &typedNewPassword);

} // namespace passwordRules
