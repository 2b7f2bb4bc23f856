/*
 * Exchanges an identifier and password for an AuthResult that login only returns, persist writes
 * to the token store and logout clears from it, so a caller must run persist after login for the
 * sign-in to be remembered.
 */
#include "services/auth_service.h"

#include "core/api_client.h"
#include "services/answer_reading.h"

namespace tamrik {

QCoro::Task<AuthResult> AuthService::login(QString identifier, QString password)
{
    const QJsonObject body{{QStringLiteral("identifier"), identifier.trimmed()},
                           {QStringLiteral("password"), password}};
    const QJsonValue answer = co_await _api.postData(QStringLiteral("/auth/login"), body);
    const QJsonObject data = answers::object(answer, "login");
    const QJsonValue user = data.value(QLatin1String("user"));
    const QJsonValue access = data.value(QLatin1String("accessToken"));
    const QJsonValue refresh = data.value(QLatin1String("refreshToken"));
    // toString would turn a missing token into an empty string, so the kinds are checked before
    // the result is built; an access token without a refresh token fails too.
    if (!user.isObject() || !access.isString() || !refresh.isString())
        throw FormatError(QStringLiteral("login: the answer lacks the user or the tokens"));
    co_return AuthResult{AppUser::fromJson(user.toObject()), access.toString(), refresh.toString(), user.toObject()};
}

QCoro::Task<bool> AuthService::persist(AuthResult result)
{
    const bool saved = co_await _store.save(result.accessToken, result.refreshToken, result.userJson);
    co_return saved;
}

QCoro::Task<void> AuthService::logout()
{
    try {
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/logout");
        co_await _api.send(std::move(request));
    } catch (...) {
        // Signing out must work offline too.
    }
    // co_await is not allowed inside a catch handler, so the clearing stands after the block,
    // where the answered and the failed request both arrive.
    co_await _store.clear();
}

} // namespace tamrik
