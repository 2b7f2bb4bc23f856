/*
 * Keeps the sign-in in memory and mirrors it to the secure store while _persisted is set. Memory
 * is changed before the first wait in save, updateTokens and clear, so whoever reads during a slow
 * write already sees the new state. Storage failures are swallowed or returned as false, not
 * thrown.
 */
#include "core/token_store.h"

#include "core/preferences.h"

#include <QJsonDocument>

namespace tamrik {
namespace {

std::optional<QJsonObject> userFromText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    // A damaged record counts as no user; the tokens beside it are still used.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString userText(const QJsonObject &user)
{
    return QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact));
}

} // namespace

TokenStore::TokenStore(SecureStorage &secure, Preferences &preferences) : _secure(secure), _preferences(preferences) {}

QCoro::Task<void> TokenStore::load()
{
    try {
        _accessToken = co_await _secure.read(QString(kAccessKey));
        _refreshToken = co_await _secure.read(QString(kRefreshKey));
        const std::optional<QString> userEntry = co_await _secure.read(QString(kUserKey));
        if (userEntry)
            _user = userFromText(userEntry);
    } catch (...) {
        // What was read before the failure stays; the rest is treated as absent.
    }
    ++_signIn;
    // The access token alone decides whether a sign-in was remembered.
    if (_accessToken)
        _persisted = true;
    else
        co_await _migrateFromPrefs();
}

QCoro::Task<void> TokenStore::_migrateFromPrefs()
{
    try {
        const std::optional<QString> access = _preferences.getString(QString(kAccessKey));
        if (!access)
            co_return;
        const QString refresh = _preferences.getString(QString(kRefreshKey)).value_or(QString());
        if (refresh.isEmpty())
            co_return;
        const std::optional<QJsonObject> user = userFromText(_preferences.getString(QString(kUserKey)));
        // save moves _signIn once more, so a load that migrates advances it by two.
        const bool saved = co_await save(*access, refresh, user);
        if (!saved)
            co_return; // the keys stay, so the next start tries again
        // Removed only after all secure writes succeeded; earlier, a failed write would lose the
        // only stored copy.
        _preferences.remove(QString(kAccessKey));
        _preferences.remove(QString(kRefreshKey));
        _preferences.remove(QString(kUserKey));
    } catch (...) {
    }
}

QCoro::Task<bool> TokenStore::save(QString accessToken, QString refreshToken, std::optional<QJsonObject> user)
{
    _accessToken = accessToken;
    _refreshToken = refreshToken;
    // Without a user the earlier record stays, in memory and in the store; setSession, by
    // contrast, replaces it even with none.
    if (user)
        _user = user;
    _persisted = true;
    ++_signIn;
    bool ok = false;
    try {
        ok = co_await _secure.write(QString(kAccessKey), accessToken);
        // Each write waits for the one before to succeed, so a false answer can leave the new
        // access token stored beside an old refresh token.
        if (ok)
            ok = co_await _secure.write(QString(kRefreshKey), refreshToken);
        if (ok && user)
            ok = co_await _secure.write(QString(kUserKey), userText(*user));
    } catch (...) {
        ok = false;
    }
    co_return ok;
}

void TokenStore::setSession(QString accessToken, QString refreshToken, std::optional<QJsonObject> user)
{
    _accessToken = std::move(accessToken);
    _refreshToken = std::move(refreshToken);
    _user = std::move(user);
    _persisted = false;
    ++_signIn;
}

QCoro::Task<void> TokenStore::updateTokens(QString accessToken, QString refreshToken)
{
    _accessToken = accessToken;
    _refreshToken = refreshToken;
    // A sign-in meant for this run only must not reach the disk through a refresh. _signIn stays,
    // as the sign-in is the same.
    if (!_persisted)
        co_return;
    try {
        co_await _secure.write(QString(kAccessKey), accessToken);
    } catch (...) {
    }
    // Tried on its own, so a failed access write does not keep the new refresh token from being
    // stored.
    try {
        co_await _secure.write(QString(kRefreshKey), refreshToken);
    } catch (...) {
    }
}

QCoro::Task<void> TokenStore::clear()
{
    _accessToken.reset();
    _refreshToken.reset();
    _user.reset();
    _persisted = false;
    ++_signIn;
    try {
        for (QLatin1StringView key : {kAccessKey, kRefreshKey, kUserKey}) {
            const bool removed = co_await _secure.remove(QString(key));
            // One refusal or exception ends the secure removals, but the preferences below are
            // still cleared.
            if (!removed)
                break;
        }
    } catch (...) {
    }
    // Keys left here would be migrated by the next load and bring the sign-in back. Each has its
    // own try, so one failure does not spare the others.
    for (QLatin1StringView key : {kAccessKey, kRefreshKey, kUserKey}) {
        try {
            _preferences.remove(QString(key));
        } catch (...) {
        }
    }
}

} // namespace tamrik
