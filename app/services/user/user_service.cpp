/*
 * Reads the signed-in user and changes the password. Neither request names the user, so the server
 * has to know them from the token headers.
 */
#include "app/services/user/user_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<User>> getUserDetails()
{
    // A GET, yet it goes through sendForRecord, since the answer holds one record under "user" and
    // not a list.
    return api::sendForRecord<User>(
        {api::Method::Get, api::path(u"/user"_s), api::HeaderSet::Token}, api::Families::userDetails, "user");
}

QCoro::Task<ApiResponse<>> changePassword(QString currentPassword, QString newPassword, QString confirmation)
{
    // The third key has its blank: the server expects it so.
    return api::sendForMessage(
        {api::Method::Post, api::path(u"/user/change-password"_s), api::HeaderSet::Token,
            api::FormBody {{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword},
                {u"new_password confirmation"_s, confirmation}}}},
        api::Families::changePassword);
}
