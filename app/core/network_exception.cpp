/*
 * The default constructor gets its English or Arabic text from globalText and delegates to the
 * message constructor, which fills both stored forms.
 */
#include "core/network_exception.h"

#include "l10n/app_localizations.h"

namespace tamrik {

NetworkException::NetworkException()
    : NetworkException(globalText(QStringLiteral("Couldn't reach the server, check your internet"),
                                  QStringLiteral("تعذّر الاتصال بالخادم، تحقّق من الإنترنت")))
{
}

} // namespace tamrik
