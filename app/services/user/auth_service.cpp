#include "app/services/user/auth_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace AuthService {

namespace {

/// The user under "user" and the token under "token"; a sign-in that could not be saved is refused.
void readSignIn(ApiResponse<User> &response, const JsonValue &answer)
{
    User user = User::fromJson(objectUnder(answer, "user"));
    const std::optional<QString> token = serverText(answer, "token");
    if (!token || token->isEmpty() || !isSendableToken(*token) || !user.id || !user.company || !user.company->id) {
        response.errorMessage = ApiTexts::generic;
        return;
    }
    response.data = std::move(user);
    response.token = token;
}

} // namespace

QCoro::Task<ApiResponse<User>> login(QString username, QString password)
{
    Request request {Method::Post, path(u"/auth/login"_s), HeaderSet::Accept,
        FormBody {{{u"username"_s, username}, {u"password"_s, password}}}};
    const Exchange answer = co_await exchange(std::move(request));
    co_return respond<User>(Families::login, answer, readSignIn);
}

QCoro::Task<ApiResponse<>> logoutUser()
{
    return sendForMessage({Method::Post, path(u"/auth/logout"_s), HeaderSet::Token}, Families::logoutUser);
}

QCoro::Task<LogoutAnswer> logoutUserAnswer()
{
    Request request {Method::Post, path(u"/auth/logout"_s), HeaderSet::Token};
    const Exchange answer = co_await exchange(std::move(request));
    co_return LogoutAnswer {
        respond<std::monostate>(Families::logoutUser, answer, noData()), !answer.fault && answer.answer.status == 401};
}

} // namespace AuthService
