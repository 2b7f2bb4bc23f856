// Sign-in: login, token refresh (rotating the refresh token) and logout.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

// Login issues a pair of tokens, refresh trades the refresh token for a new pair, and logout
// revokes by access token. These three are public, since a client must reach them without a valid
// access token.
TAMRIK_BACKOFFICE_ROUTES(auth)
{
    router.post(
        QStringLiteral("/auth/login"),
        [](BackOfficeRequest &req) {
            // A body that is no JSON object, or a credential sent as a number, is a 400. Only
            // well-formed credentials that do not match get the 401 below.
            const auto body = req.bodyObject();
            if (!body || !body->value(QStringLiteral("identifier")).isString() ||
                !body->value(QStringLiteral("password")).isString())
                return BackOfficeReply::error(400, QStringLiteral("identifier and password are required"));
            // No trimming here: the till must send the identifier trimmed.
            const auto user = req.office.userByIdentifier(body->value(QStringLiteral("identifier")).toString());
            // The user is tested first because the password check reads its id. An unknown
            // identifier and a wrong password give the same answer.
            if (!user || !req.office.checkPassword(user->value(QStringLiteral("id")).toString(),
                                                   body->value(QStringLiteral("password")).toString()))
                return BackOfficeReply::error(401, QStringLiteral("Invalid credentials"));
            const auto tokens = req.office.issueTokens(user->value(QStringLiteral("id")).toString());
            return BackOfficeReply::data(QJsonObject{{QStringLiteral("user"), publicView(*user)},
                                                     {QStringLiteral("accessToken"), tokens.accessToken},
                                                     {QStringLiteral("refreshToken"), tokens.refreshToken}});
        },
        BackOfficeRouter::Access::Public);

    router.post(
        QStringLiteral("/auth/refresh"),
        [](BackOfficeRequest &req) {
            const auto body = req.bodyObject();
            const QString refresh = body ? body->value(QStringLiteral("refreshToken")).toString() : QString();
            const auto user = req.office.userForRefreshToken(refresh);
            if (!user)
                return BackOfficeReply::error(401, QStringLiteral("Invalid refresh token"));
            // The old token is revoked before the new pair is issued, so each refresh token works
            // once. A client that repeats a refresh with the old one gets the 401.
            req.office.revokeRefreshToken(refresh);
            const auto tokens = req.office.issueTokens(*user);
            return BackOfficeReply::data(QJsonObject{{QStringLiteral("accessToken"), tokens.accessToken},
                                                     {QStringLiteral("refreshToken"), tokens.refreshToken}});
        },
        BackOfficeRouter::Access::Public);

    router.post(
        QStringLiteral("/auth/logout"),
        [](BackOfficeRequest &req) {
            const QByteArray auth = req.entry.header("Authorization");
            // "Bearer " is 7 characters long, so mid(7) leaves the token. Without such a header
            // nothing is revoked, and the answer is still a success.
            if (auth.startsWith("Bearer "))
                req.office.revokeTokensOf(QString::fromUtf8(auth.mid(7)));
            return BackOfficeReply::data(QJsonObject{{QStringLiteral("success"), true}});
        },
        BackOfficeRouter::Access::Public);

    // Takes the router's default access instead of Public, because it depends on req.userId.
    router.get(QStringLiteral("/auth/me"), [](BackOfficeRequest &req) {
        const auto user = req.office.record(TestBackOffice::kUsers, req.userId);
        return user ? BackOfficeReply::data(publicView(*user)) : notFound(QStringLiteral("User"));
    });
}
