#pragma once
// Sign-in and the server sign-out.

#include "app/models/api_response.h"
#include "app/models/user.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace AuthService {

/// Signs in: `data` is the user and `token` the bearer token of the answer. A 200 answer without a token,
/// or whose user lacks its id or its company's id, is a failed sign-in with the generic text.
QCoro::Task<ApiResponse<User>> login(QString username, QString password);

/// The server sign-out; the local one, which clears the sign-in store, is `logout` of the base service.
QCoro::Task<ApiResponse<>> logoutUser();

/// The server sign-out's answer, and whether the server answered 401: the token is no longer valid there
/// (expired, or already signed out), so the session has ended on the server all the same.
struct LogoutAnswer
{
    ApiResponse<> response;
    bool tokenRefused = false;
};
/// `logoutUser`, with whether the token was refused.
QCoro::Task<LogoutAnswer> logoutUserAnswer();

} // namespace AuthService
