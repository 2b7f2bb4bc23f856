/*
 * Builds the replies that handlers return and finds the route for a request. Routes are stored
 * with their pattern split into segments; matching filters them by method and base, tests each
 * remaining pattern against the path and keeps the most literal one. Route groups collect
 * separately in one shared list while static objects are constructed, to be read through
 * backOfficeRouteGroups().
 */
#include "back_office_router.h"

#include <QJsonDocument>
#include <QUrl>

namespace tamrik {

BackOfficeReply BackOfficeReply::data(const QJsonValue &value, int status)
{
    return json(QJsonObject{{QStringLiteral("data"), value}}, status);
}

BackOfficeReply BackOfficeReply::json(const QJsonValue &whole, int status)
{
    BackOfficeReply r;
    r.status = status;
    if (whole.isObject())
        r.body = QJsonDocument(whole.toObject()).toJson(QJsonDocument::Compact);
    else if (whole.isArray())
        r.body = QJsonDocument(whole.toArray()).toJson(QJsonDocument::Compact);
    else {
        // QJsonDocument cannot hold a bare scalar; wrap and cut the array brackets off.
        const QByteArray arr = QJsonDocument(QJsonArray{whole}).toJson(QJsonDocument::Compact);
        // For example true is written as "[true]", and dropping the first and last character
        // leaves "true".
        r.body = arr.mid(1, arr.size() - 2);
    }
    return r;
}

BackOfficeReply BackOfficeReply::error(int status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

BackOfficeReply BackOfficeReply::raw(int status, QByteArray body, QByteArray contentType)
{
    BackOfficeReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

BackOfficeReply BackOfficeReply::redirect(const QString &location, int status)
{
    // The empty content type is passed explicitly, as raw() would otherwise label the empty body
    // as JSON.
    BackOfficeReply r = raw(status, {}, {});
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

// An empty body, broken JSON and a top-level array all give nullopt, so handlers must check before
// reading fields.
std::optional<QJsonObject> BackOfficeRequest::bodyObject() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(entry.body);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

namespace {
// Empty parts are skipped, so leading, trailing and doubled slashes make no difference to a match.
QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

void BackOfficeRouter::add(const QByteArray &method, const QString &pattern, BackOfficeHandler handler, Access access)
{
    insert(Route{method.toUpper(), splitPath(pattern), true, access, std::move(handler)});
}

void BackOfficeRouter::addOutsideBase(const QByteArray &method, const QString &fullPattern, BackOfficeHandler handler)
{
    insert(Route{method.toUpper(), splitPath(fullPattern), false, Access::Public, std::move(handler)});
}

// Segments are compared as text, so "/a/:id" and "/a/:x" count as two routes. A replacement takes
// over the earlier route's position in the list.
void BackOfficeRouter::insert(Route route)
{
    for (Route &r : _routes) {
        if (r.method == route.method && r.segments == route.segments && r.underBase == route.underBase) {
            r = std::move(route);
            return;
        }
    }
    _routes.push_back(std::move(route));
}

bool BackOfficeRouter::matches(const QString &pattern, const QString &path, QHash<QString, QString> *params)
{
    const QStringList want = splitPath(pattern);
    const QStringList got = splitPath(path);
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString &w = want[i];
        if (w == QLatin1String("*") && i == want.size() - 1)
            return true;
        if (i >= got.size())
            return false;
        // Segments arrive percent-encoded; "/" inside an id stays inside its segment.
        const QString decoded = QUrl::fromPercentEncoding(got[i].toUtf8());
        if (w.startsWith(QLatin1Char(':'))) {
            if (params)
                params->insert(w.mid(1), decoded);
        } else if (w != decoded) {
            return false;
        }
    }
    return want.size() == got.size();
}

// The method is compared exactly with the upper-case one stored by add(). The returned route
// points into _routes, so adding a route afterwards may leave it dangling.
std::optional<BackOfficeRouter::Match> BackOfficeRouter::match(const QByteArray &method, const QString &path,
                                                               bool underBase) const
{
    std::optional<Match> best;
    QList<bool> bestLiterals;
    for (const Route &r : _routes) {
        if (r.method != method || r.underBase != underBase)
            continue;
        QHash<QString, QString> params;
        if (!matches(r.segments.join(QLatin1Char('/')), path, &params))
            continue;
        QList<bool> literals;
        for (const QString &s : r.segments)
            literals.append(!s.startsWith(QLatin1Char(':')));
        // "/products/lookup" beats "/products/:id": compare literal-ness segment by segment.
        if (!best || bestLiterals < literals) {
            // The lists compare lexicographically with false below true: [true, false] for
            // "/products/:id" loses to [true, true]. On a tie the route listed first stays.
            best = Match{&r, std::move(params)};
            bestLiterals = literals;
        }
    }
    return best;
}

namespace {
// A function-local static is built on first use, so registrars in other source files can add to it
// whatever the order of static initialisation.
std::vector<std::pair<const char *, RouteGroupFn>> &groups()
{
    static std::vector<std::pair<const char *, RouteGroupFn>> all;
    return all;
}
} // namespace

RouteGroupRegistrar::RouteGroupRegistrar(const char *name, RouteGroupFn fn)
{
    // Only the name's pointer is kept, so the text must outlive the list; the macro passes a
    // string literal.
    groups().emplace_back(name, fn);
}

const std::vector<std::pair<const char *, RouteGroupFn>> &backOfficeRouteGroups()
{
    return groups();
}

} // namespace tamrik
