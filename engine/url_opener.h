#pragma once
// Hands a URL to another application (the browser, WhatsApp...).
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QObject>
#include <QUrl>

namespace tamrik {

class TAMRIK_ENGINE_EXPORT UrlOpener : public QObject
{
    Q_OBJECT
public:
    enum class LaunchMode { ExternalApplication, PlatformDefault };

    using QObject::QObject;
    // false when the URL is invalid or no application took it.
    virtual QCoro::Task<bool> openUrl(QUrl url, LaunchMode mode = LaunchMode::ExternalApplication) = 0;
};

} // namespace tamrik
