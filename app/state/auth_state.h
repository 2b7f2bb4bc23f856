#pragma once
// The sign-in state the screens follow: the signed-in cashier, a busy flag and the last error. Only the
// role "cashier" may sign in. One lives for the whole process; start-up sets ApiClient::onUnauthorized to
// forceLogout, so a refused token refresh signs the cashier out.
#include "core/change_notifier.h"
#include "models/app_user.h"

#include <QCoroTask>

#include <optional>

namespace tamrik {

class AuthService;
class TokenStore;

class AuthState : public ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kCashierRole{"cashier"};

    // Keeps the stored user when it is a cashier; a stored sign-in of any other role is erased in the
    // background. Sends no notification.
    AuthState(AuthService &service, TokenStore &store, QObject *parent = nullptr);

    // An access token and a user.
    bool isLoggedIn() const;
    const std::optional<AppUser> &user() const { return _user; }
    bool busy() const { return _busy; }
    const std::optional<QString> &lastError() const { return _lastError; }

    // true when a cashier is signed in. A call while one runs gives false at once and sends nothing.
    QCoro::Task<bool> login(QString identifier, QString password, bool remember);
    // Signs out at the service (failures ignored) and forgets the sign-in.
    QCoro::Task<void> logout();
    // Signs out at once and erases the stored sign-in in the background. May run repeatedly.
    void forceLogout();

signals:
    // A background erase of the token store finished.
    void backgroundClearDone();

private:
    friend struct AuthStateProbe; // tests hold any user, whatever its role
    void startBackgroundClear();

    AuthService &_service;
    TokenStore &_store;
    std::optional<AppUser> _user;
    bool _busy = false;
    std::optional<QString> _lastError;
    int _clearsRunning = 0;
};

} // namespace tamrik
