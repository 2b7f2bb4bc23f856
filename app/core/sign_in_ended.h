#pragma once
// A request met a 401 after the sign-in it went out under had changed or ended, so it is neither renewed
// nor sent again under whoever is signed in now. Neither the service's refusal nor a missing network: a
// sale it carried stays with the cashier who made it.
#include <QString>

#include <stdexcept>

namespace tamrik {

class SignInEnded : public std::runtime_error
{
public:
    SignInEnded(); // the bilingual text, in the language of the moment
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tamrik
