#pragma once
// One call on a method channel: the method name and its codec-encodable arguments.
#include <QString>
#include <QVariant>

namespace tamrik {

struct MethodCall {
    QString method;
    QVariant arguments;
};

} // namespace tamrik
