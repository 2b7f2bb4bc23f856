#pragma once
// The service answered with a status outside 200..299. Its text is the message alone, no prefix.
#include <QString>

#include <exception>
#include <string>

namespace tamrik {

class ApiException : public std::exception
{
public:
    ApiException(QString message, int statusCode)
        : _message(std::move(message)), _statusCode(statusCode), _what(_message.toStdString())
    {
    }
    QString message() const { return _message; }
    int statusCode() const { return _statusCode; } // 0 when the answer carried none
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    int _statusCode;
    std::string _what;
};

} // namespace tamrik
