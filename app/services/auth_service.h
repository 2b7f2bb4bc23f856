#pragma once
// Signing in and out at the service. Called by AuthState; keeps no state of its own.
#include "services/auth_result.h"

#include <QCoroTask>

namespace tamrik {

class ApiClient;
class TokenStore;

class AuthService
{
public:
    AuthService(ApiClient &api, TokenStore &store) : _api(api), _store(store) {}

    // POST /auth/login with the identifier trimmed and the password as typed.
    QCoro::Task<AuthResult> login(QString identifier, QString password);
    // Remembers the sign-in in the secure store; false when a write failed.
    QCoro::Task<bool> persist(AuthResult result);
    // POST /auth/logout, whose failures are ignored; the token store is cleared in every case.
    QCoro::Task<void> logout();

private:
    ApiClient &_api;
    TokenStore &_store;
};

} // namespace tamrik
