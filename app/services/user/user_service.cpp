#include "app/services/user/user_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<User>> getUserDetails()
{
    return sendForRecord<User>({Method::Get, path(u"/user"_s), HeaderSet::Token}, Families::userDetails, "user");
}

QCoro::Task<ApiResponse<>> changePassword(QString currentPassword, QString newPassword, QString confirmation)
{
    // The third key has its blank: the server expects it so.
    return sendForMessage({Method::Post, path(u"/user/change-password"_s), HeaderSet::Token,
                              FormBody {{{u"current_password"_s, currentPassword}, {u"new_password"_s, newPassword},
                                  {u"new_password confirmation"_s, confirmation}}}},
        Families::changePassword);
}
