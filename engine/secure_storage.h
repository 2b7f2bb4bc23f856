#pragma once
// Platform secure key-value store of text entries for the current user (the sign-in lives here).
// Asynchronous so that a store can be slow or fail; a failed read throws SecureStorageError.
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tamrik {

class SecureStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TAMRIK_ENGINE_EXPORT SecureStorage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // none when the key is absent; throws SecureStorageError when the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // false when the store could not be written.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

} // namespace tamrik
