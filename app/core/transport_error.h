#pragma once
// A request of the service client that ended without an accepted answer: no connection, a time-out,
// a dropped connection, or (for the image redirect target) a status outside 200..299. Only getBytes
// lets it reach callers; everything else turns it into NetworkException.
#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace tamrik {

class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, QString message, std::optional<int> status = std::nullopt)
        : _code(code), _message(std::move(message)), _status(status), _what(_message.toStdString())
    {
    }
    QNetworkReply::NetworkError code() const { return _code; }
    QString message() const { return _message; }
    std::optional<int> status() const { return _status; } // set when an answer came but was refused
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QNetworkReply::NetworkError _code;
    QString _message;
    std::optional<int> _status;
    std::string _what;
};

} // namespace tamrik
