#pragma once
// Who is signed in at the service: both tokens and the user record, in memory and, when the cashier
// is remembered, in the secure store. Created once at start-up; read and renewed by ApiClient, saved
// and cleared by AuthService, read by AuthState.
#include "engine/secure_storage.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

class Preferences;

class TokenStore
{
public:
    static constexpr QLatin1StringView kAccessKey{"tamrik_access"};
    static constexpr QLatin1StringView kRefreshKey{"tamrik_refresh"};
    static constexpr QLatin1StringView kUserKey{"tamrik_user"};

    TokenStore(SecureStorage &secure, Preferences &preferences);

    const std::optional<QString> &accessToken() const { return _accessToken; }
    const std::optional<QString> &refreshToken() const { return _refreshToken; }
    const std::optional<QJsonObject> &user() const { return _user; }
    bool persisted() const { return _persisted; }
    // Which sign-in the tokens are of: it moves on whenever a sign-in begins or ends (load, save,
    // setSession, clear), never when a refresh renews its tokens. A request belongs to the sign-in it went
    // out under.
    quint64 signIn() const { return _signIn; }

    // Reads the remembered sign-in; without one, moves a sign-in left in the preferences. Never fails.
    QCoro::Task<void> load();
    // Memory and secure store; false when a write failed (memory keeps the new values).
    QCoro::Task<bool> save(QString accessToken, QString refreshToken, std::optional<QJsonObject> user);
    // Memory only: the sign-in lasts for this run.
    void setSession(QString accessToken, QString refreshToken, std::optional<QJsonObject> user);
    // After a refresh; written only while persisted, failures ignored.
    QCoro::Task<void> updateTokens(QString accessToken, QString refreshToken);
    // Forgets the sign-in everywhere. Never fails.
    QCoro::Task<void> clear();

private:
    QCoro::Task<void> _migrateFromPrefs();

    SecureStorage &_secure;
    Preferences &_preferences;
    std::optional<QString> _accessToken;
    std::optional<QString> _refreshToken;
    std::optional<QJsonObject> _user;
    bool _persisted = false;
    quint64 _signIn = 0;
};

} // namespace tamrik
