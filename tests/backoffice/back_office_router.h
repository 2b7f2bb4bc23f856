#pragma once
// The one router of the test back office. Route groups live in routes_*.cpp files and register
// themselves with TAMRIK_BACKOFFICE_ROUTES(name) { router.get(...); }, so a new group is a new file.
// Patterns are paths below /api/v1 with ":name" segments ("/customers/:id"); literal segments win
// over parameters, and a later route with the same method and pattern replaces the earlier one.
#include "logged_request.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tamrik {

class TestBackOffice;

struct BackOfficeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    // {"data": value}, the service's wrapped answer.
    static BackOfficeReply data(const QJsonValue &value, int status = 200);
    // The value itself as the whole body (answers that are not wrapped).
    static BackOfficeReply json(const QJsonValue &whole, int status = 200);
    // {"message": message}.
    static BackOfficeReply error(int status, const QString &message);
    static BackOfficeReply raw(int status, QByteArray body, QByteArray contentType = "application/json");
    static BackOfficeReply redirect(const QString &location, int status = 302);
};

struct BackOfficeRequest {
    TestBackOffice &office;
    const LoggedRequest &entry;
    QHash<QString, QString> params; // decoded ":name" segments
    QString userId;                 // the bearer's user; empty on public routes or when auth is off

    QString param(const QString &name) const { return params.value(name); }
    std::optional<QString> query(const QString &name) const { return entry.queryValue(name); }
    // The body as a JSON object; none when it is not one.
    std::optional<QJsonObject> bodyObject() const;
};

using BackOfficeHandler = std::function<BackOfficeReply(BackOfficeRequest &)>;

class BackOfficeRouter
{
public:
    enum class Access { Bearer, Public };

    void add(const QByteArray &method, const QString &pattern, BackOfficeHandler handler,
             Access access = Access::Bearer);
    void get(const QString &p, BackOfficeHandler h, Access a = Access::Bearer) { add("GET", p, std::move(h), a); }
    void post(const QString &p, BackOfficeHandler h, Access a = Access::Bearer) { add("POST", p, std::move(h), a); }
    void patch(const QString &p, BackOfficeHandler h, Access a = Access::Bearer) { add("PATCH", p, std::move(h), a); }
    void put(const QString &p, BackOfficeHandler h, Access a = Access::Bearer) { add("PUT", p, std::move(h), a); }
    void del(const QString &p, BackOfficeHandler h, Access a = Access::Bearer) { add("DELETE", p, std::move(h), a); }
    // A public route outside /api/v1 (image redirect targets, the update feed); pattern is the full path.
    void addOutsideBase(const QByteArray &method, const QString &fullPattern, BackOfficeHandler handler);

    struct Route {
        QByteArray method;
        QStringList segments;
        bool underBase = true;
        Access access = Access::Bearer;
        BackOfficeHandler handler;
    };
    struct Match {
        const Route *route = nullptr;
        QHash<QString, QString> params;
    };
    // path: below the base when underBase, else the full path; percent-encoded as received.
    std::optional<Match> match(const QByteArray &method, const QString &path, bool underBase) const;

    // Pattern matching on its own, shared with the faults: ":x" matches one segment, a final "*" the rest.
    static bool matches(const QString &pattern, const QString &path, QHash<QString, QString> *params = nullptr);

private:
    void insert(Route route);
    std::vector<Route> _routes;
};

using RouteGroupFn = void (*)(BackOfficeRouter &router);
struct RouteGroupRegistrar {
    RouteGroupRegistrar(const char *name, RouteGroupFn fn);
};
// Every group registered at load time, in registration order.
const std::vector<std::pair<const char *, RouteGroupFn>> &backOfficeRouteGroups();

} // namespace tamrik

#define TAMRIK_BACKOFFICE_ROUTES(name)                                                                                 \
    static void tamrikBackOfficeRoutes_##name(::tamrik::BackOfficeRouter &router);                                     \
    static const ::tamrik::RouteGroupRegistrar tamrikBackOfficeRegistrar_##name(#name,                                 \
                                                                                &tamrikBackOfficeRoutes_##name);       \
    static void tamrikBackOfficeRoutes_##name(::tamrik::BackOfficeRouter &router)
