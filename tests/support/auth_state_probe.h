#pragma once
// Sign-in state for page tests: AuthState admits only cashiers, while the back-office pages also meet
// managers, administrators and nobody signed in.
#include "core/api_client.h"
#include "core/token_store.h"
#include "services/auth_service.h"
#include "state/auth_state.h"

#include <optional>

namespace tamrik {

struct AuthStateProbe {
    // Holds user (none: nobody signed in) and notifies, as a sign-in or sign-out would.
    static void holdUser(AuthState &auth, std::optional<AppUser> user)
    {
        auth._user = std::move(user);
        auth.notifyListeners();
    }
};

namespace test {

// An AuthState over the test's client and token store, holding the user it is given.
struct HeldAuth {
    AuthService service;
    AuthState state;

    HeldAuth(ApiClient &api, TokenStore &tokens) : service(api, tokens), state(service, tokens) {}
    void hold(std::optional<AppUser> user) { AuthStateProbe::holdUser(state, std::move(user)); }
    static AppUser user(const QString &role)
    {
        AppUser u;
        u.id = QStringLiteral("user-") + role;
        u.fullName = QStringLiteral("Test ") + role;
        u.role = role;
        return u;
    }
};

} // namespace test
} // namespace tamrik
