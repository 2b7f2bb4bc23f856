/*
 * Removes just the first "Exception: ", even mid-text: "Login: Exception: Exception: no" becomes
 * "Login: Exception: no", and text without it is returned unchanged.
 */
#include "core/failure_text.h"

#include "core/detached_task.h"

namespace tamrik {

QString withoutExceptionPrefix(QString text)
{
    static const QString kPrefix = QStringLiteral("Exception: ");
    const qsizetype at = text.indexOf(kPrefix);
    if (at >= 0)
        text.remove(at, kPrefix.size());
    return text;
}

QString failureText(const std::exception_ptr &error)
{
    return withoutExceptionPrefix(exceptionText(error));
}

} // namespace tamrik
