#pragma once
// A local store file could not be written (the ".tmp" write or the rename failed).
#include <QString>

#include <stdexcept>

namespace tamrik {

class LocalStoreError : public std::runtime_error
{
public:
    explicit LocalStoreError(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    QString message() const { return _message; }

private:
    QString _message;
};

} // namespace tamrik
