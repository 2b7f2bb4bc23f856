/*
 * Recognises and decodes the start arguments of an extra window: a marker, a window id and
 * optional JSON. A missing or malformed id gives no result, while unusable JSON still gives a
 * start with empty args; bad ids and broken JSON are logged.
 */
#include "startup/multi_window_args.h"

#include "engine/log.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tamrik {

namespace {

void logBadArgs(const QStringList &arguments, const QString &error)
{
    logLine(QStringLiteral("[main] bad multi_window args ([%1]): %2").arg(arguments.join(QStringLiteral(", ")), error));
}

} // namespace

bool isMultiWindowStart(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("multi_window");
}

std::optional<MultiWindowStart> parseMultiWindowArgs(const QStringList &arguments)
{
    MultiWindowStart start;
    if (arguments.size() < 2) {
        logBadArgs(arguments, QStringLiteral("missing window id"));
        return std::nullopt;
    }
    bool ok = false;
    start.windowId = arguments.at(1).trimmed().toLongLong(&ok);
    // The conversion above sees the trimmed text, so padding such as " 7" would get through; it is
    // refused here.
    if (!ok || arguments.at(1).trimmed() != arguments.at(1)) {
        logBadArgs(arguments, QStringLiteral("window id is not a number: %1").arg(arguments.at(1)));
        return std::nullopt;
    }
    if (arguments.size() >= 3 && !arguments.at(2).isEmpty()) {
        const QByteArray text = arguments.at(2).toUtf8();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError) {
            if (doc.isObject())
                start.args = doc.object();
        } else {
            // QJsonDocument only takes arrays and objects; a scalar is valid JSON that is simply not an object.
            QJsonParseError wrapped{};
            // The brackets tell a scalar from broken text: 5 becomes [5] and parses, so it is
            // ignored quietly, while {a becomes [{a] and fails, and the first parse's error is
            // logged.
            QJsonDocument::fromJson("[" + text + "]", &wrapped);
            if (wrapped.error != QJsonParseError::NoError)
                logBadArgs(arguments, error.errorString());
        }
    }
    return start;
}

} // namespace tamrik
