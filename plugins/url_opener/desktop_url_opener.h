#pragma once
// The URL-opening plugin: QDesktopServices, which on Linux hands the URL to the desktop's handler.
#include "engine/url_opener.h"

namespace tamrik {

class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT
public:
    using UrlOpener::UrlOpener;
    // Both modes mean the same here: the desktop's handler is always an external application.
    QCoro::Task<bool> openUrl(QUrl url, LaunchMode mode = LaunchMode::ExternalApplication) override;
};

} // namespace tamrik
