/*
 * Rejects an invalid URL or one without a scheme before asking the desktop.
 */
#include "desktop_url_opener.h"

#include <QDesktopServices>

namespace tamrik {

QCoro::Task<bool> DesktopUrlOpener::openUrl(QUrl url, LaunchMode)
{
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;
    co_return QDesktopServices::openUrl(url);
}

} // namespace tamrik
