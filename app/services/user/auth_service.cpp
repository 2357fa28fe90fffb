/*
 * Signs a user in and out on the server. The login posts the credentials as a form, awaits the
 * exchange and lets api::respond pass the answer to readSignIn, which fills in the user and the
 * token or refuses both. The two sign-out functions send the same request and differ only in what
 * they report.
 */
#include "app/services/user/auth_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace AuthService {

namespace {

/// The user under "user" and the token under "token"; a sign-in that could not be saved is refused.
void readSignIn(ApiResponse<User> &response, const JsonValue &answer)
{
    User user = User::fromJson(api::objectUnder(answer, "user"));
    const std::optional<QString> token = api::serverText(answer, "token");
    // The order of the tests matters: the token is dereferenced only once it is known to exist,
    // and the company's id is read only once there is a company.
    if (!token || token->isEmpty() || !api::isSendableToken(*token) || !user.id || !user.company || !user.company->id) {
        response.errorMessage = ApiTexts::generic;
        return;
    }
    // Set only after every check, so a refused sign-in gets neither user nor token from here.
    response.data = std::move(user);
    response.token = token;
}

} // namespace

QCoro::Task<ApiResponse<User>> login(QString username, QString password)
{
    api::Request request {api::Method::Post, api::path(u"/auth/login"_s), api::HeaderSet::Accept,
        api::FormBody {{{u"username"_s, username}, {u"password"_s, password}}}};
    const api::Exchange answer = co_await api::exchange(std::move(request));
    co_return api::respond<User>(api::Families::login, answer, readSignIn);
}

QCoro::Task<ApiResponse<>> logoutUser()
{
    return api::sendForMessage(
        {api::Method::Post, api::path(u"/auth/logout"_s), api::HeaderSet::Token}, api::Families::logoutUser);
}

QCoro::Task<LogoutAnswer> logoutUserAnswer()
{
    api::Request request {api::Method::Post, api::path(u"/auth/logout"_s), api::HeaderSet::Token};
    const api::Exchange answer = co_await api::exchange(std::move(request));
    // The status counts only when no fault stopped the request: a 401 gives true, a 500 or a lost
    // connection false.
    co_return LogoutAnswer {api::respond<std::monostate>(api::Families::logoutUser, answer, api::noData()),
        !answer.fault && answer.answer.status == 401};
}

} // namespace AuthService
