/*
 * Tracks who is signed in by pairing the access token in the token store with a user held in
 * memory. Signing in fills both, while signing out drops the user and has the store emptied, and
 * listeners are told after each change. Erases run detached and are counted, so that a sign-in to
 * be remembered can wait for them.
 */
#include "state/auth_state.h"

#include "core/api_exception.h"
#include "core/detached_task.h"
#include "core/network_exception.h"
#include "core/token_store.h"
#include "l10n/app_localizations.h"
#include "services/auth_service.h"

#include <QCoroSignal>
#include <QPointer>

namespace tamrik {

AuthState::AuthState(AuthService &service, TokenStore &store, QObject *parent)
    : ChangeNotifier(parent), _service(service), _store(store)
{
    const std::optional<QJsonObject> &stored = _store.user();
    if (!stored)
        return;
    std::optional<AppUser> user;
    try {
        user = AppUser::fromJson(*stored);
    } catch (const std::exception &) {
        return; // unreadable: signed out, the login screen shows
    }
    if (user->role == kCashierRole)
        _user = std::move(user);
    else
        startBackgroundClear();
}

bool AuthState::isLoggedIn() const
{
    // Both are checked because they change at different times: after forceLogout the user is gone
    // while the token may still await its erase.
    return _store.accessToken().has_value() && _user.has_value();
}

void AuthState::startBackgroundClear()
{
    // Counted before the task starts, so a login that follows at once already sees the erase as
    // pending.
    ++_clearsRunning;
    QPointer<AuthState> self(this);
    // The erase goes on if this object is destroyed, so it uses the store directly; the store must
    // outlive it.
    TokenStore *store = &_store;
    startDetached(
        [self, store]() -> QCoro::Task<void> {
            co_await store->clear();
            if (self && --self->_clearsRunning == 0)
                emit self->backgroundClearDone();
        },
        QStringLiteral("[Auth]"));
}

QCoro::Task<bool> AuthState::login(QString identifier, QString password, bool remember)
{
    if (_busy)
        co_return false;
    _busy = true;
    _lastError.reset();
    notifyListeners();

    QString error;
    try {
        const AuthResult result = co_await _service.login(identifier, password);
        if (result.user.role == kCashierRole) {
            // The wait below is a loop because another erase may have started by the time this
            // coroutine resumes.
            if (remember) {
                // An erase started earlier must not land after this save and wipe it.
                while (_clearsRunning > 0)
                    co_await qCoro(this, &AuthState::backgroundClearDone);
                co_await _service.persist(result); // a failed save still signs in for this run
            } else {
                _store.setSession(result.accessToken, result.refreshToken, result.userJson);
            }
            _user = result.user;
            // Cleared before the notification, so listeners see the new user and an idle state
            // together.
            _busy = false;
            notifyListeners();
            co_return true;
        }
        error = globalText(QStringLiteral("This app is for cashiers only — please sign in with a cashier account."),
                           QStringLiteral("هذا التطبيق مخصّص للكاشير فقط — الرجاء الدخول بحساب كاشير."));
    } catch (const ApiException &e) {
        error = e.message();
    } catch (const NetworkException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = globalText(QStringLiteral("Sign-in failed"), QStringLiteral("تعذّر تسجيل الدخول"));
    }
    _lastError = error;
    _busy = false;
    notifyListeners();
    co_return false;
}

QCoro::Task<void> AuthState::logout()
{
    // The user stays set during this wait, so screens remain signed in until the service returns.
    co_await _service.logout();
    _user.reset();
    notifyListeners();
}

void AuthState::forceLogout()
{
    _user.reset();
    startBackgroundClear();
    notifyListeners();
}

} // namespace tamrik
