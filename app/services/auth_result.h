#pragma once
// What a successful sign-in returns; userJson is the service's "user" object as received.
#include "models/app_user.h"

namespace tamrik {

struct AuthResult {
    AppUser user;
    QString accessToken;
    QString refreshToken;
    QJsonObject userJson;
};

} // namespace tamrik
