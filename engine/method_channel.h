#pragma once
// A named method channel on an engine's messenger: one side sets the handler, the other invokes methods
// with codec values and awaits the answer. Cheap to copy; the handler lives in the messenger.
#include "engine/messenger.h"
#include "engine/method_call.h"
#include "engine/method_result.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

namespace tamrik {

class MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &call, MethodResult result)>;

    MethodChannel(Messenger &messenger, QString name) : _messenger(&messenger), _name(std::move(name)) {}

    const QString &name() const { return _name; }
    // The handler answers through its MethodResult, at once or later. A message that is not a method call
    // is answered with the error "bad_call". An empty handler removes it.
    void setMethodCallHandler(Handler handler) const;
    // Completes with the handler's result. Throws MethodError for an error answer (code "not_implemented"
    // when nobody handles the method) and CodecError when the arguments cannot be encoded.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    Messenger *_messenger;
    QString _name;
};

} // namespace tamrik
