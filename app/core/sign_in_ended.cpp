/*
 * Picks the language when thrown and keeps the text as UTF-8, so a later language change leaves it
 * alone.
 */
#include "core/sign_in_ended.h"

#include "l10n/app_localizations.h"

namespace tamrik {

SignInEnded::SignInEnded()
    : std::runtime_error(globalText(QStringLiteral("The sign-in that sent this request has ended"),
                                    QStringLiteral("انتهى تسجيل الدخول الذي أُرسل به هذا الطلب"))
                             .toStdString())
{
}

} // namespace tamrik
