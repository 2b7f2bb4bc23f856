#pragma once
// A JSON value of the wrong kind where a reader needs an array or an object. Distinct from the
// service client's ApiException and NetworkException so that callers can tell bad data from bad links.
#include <stdexcept>

#include <QString>

namespace tamrik {

class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    QString message() const { return _message; }

private:
    QString _message;
};

} // namespace tamrik
