#pragma once
// The entry arguments of a customer-display window: "multi_window", the numeric window id and an optional
// JSON object of arguments.
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace tamrik {

struct MultiWindowStart {
    qint64 windowId = 0;
    QJsonObject args;
};

// True when the arguments ask for a customer-display window (first one exactly "multi_window").
bool isMultiWindowStart(const QStringList &arguments);

// None, after logging "[main] bad multi_window args ([a, b, c]): <error>", without a numeric window id.
// A third argument that is not JSON logs the same line and gives an empty map; JSON that is not an object
// is ignored silently.
std::optional<MultiWindowStart> parseMultiWindowArgs(const QStringList &arguments);

} // namespace tamrik
