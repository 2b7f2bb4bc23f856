#pragma once
// The two A4 invoice templates kept on disk, so that A4 invoices print offline; refreshed when the back
// office announces another template version. One per process, in globalTemplateCache.
#include <QCoroTask>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

namespace tamrik {

class ApiClient;

class TemplateCache
{
public:
    explicit TemplateCache(ApiClient &api);
    ~TemplateCache();

    // Starts a synchronisation or joins the one in flight; never fails.
    QCoro::Task<void> sync();
    // The cached template of kind "tax" or "normal", or none (also on any read failure).
    std::optional<QString> cachedTemplate(const QString &kind);

    // The templates folder under the app-data directory.
    static QString defaultDir();

private:
    struct Flight;
    QCoro::Task<void> _syncOnce();
    QCoro::Task<void> _run(std::shared_ptr<Flight> flight);
    QCoro::Task<void> _waitFor(std::shared_ptr<Flight> flight);
    std::optional<QString> _templatesDir();
    static QString _file(const QString &dir, const QString &name);
    static bool _writeIfString(const QString &file, const QJsonValue &value);
    static void _atomicWrite(const QString &file, const QString &text);

    ApiClient &_api;
    std::optional<QString> _dir;
    std::shared_ptr<Flight> _inFlight;
};

// Set by start-up; none until then.
extern TemplateCache *globalTemplateCache;

} // namespace tamrik
