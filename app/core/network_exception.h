#pragma once
// No answer came from the service. The text follows the language current when it is made.
#include <QString>

#include <exception>
#include <string>

namespace tamrik {

class NetworkException : public std::exception
{
public:
    NetworkException(); // the bilingual connection text
    explicit NetworkException(QString message) : _message(std::move(message)), _what(_message.toStdString()) {}
    QString message() const { return _message; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::string _what;
};

} // namespace tamrik
