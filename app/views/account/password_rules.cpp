/*
 * Each rule trims the typed text and returns a message, or nothing when the text passes.
 */
#include "app/views/account/password_rules.h"

using namespace Qt::StringLiterals;

namespace passwordRules {

std::optional<QString> currentPasswordError(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return u"Champ requis"_s;
    return std::nullopt;
}

std::optional<QString> newPasswordError(const QString &typed)
{
    const QString sent = typed.trimmed();
    if (sent.isEmpty())
        return u"Champ requis"_s;
    if (sent.size() < 6)
        return u"Au moins 6 caractères requis"_s;
    return std::nullopt;
}

// Two blank texts count as equal here; newPasswordError() is the rule that reports the missing
// password. "abc123 " matches "abc123" after trimming.
std::optional<QString> confirmationError(const QString &typedConfirmation, const QString &typedNewPassword)
{
    if (typedConfirmation.trimmed() != typedNewPassword.trimmed())
        return u"Les mots de passe ne correspondent pas"_s;
    return std::nullopt;
}

} // namespace passwordRules
