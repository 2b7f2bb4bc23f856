#pragma once
// One request as the test back office received it, kept in its log for tests to assert on.
#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tamrik {

struct LoggedRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;      // below the base path ("/products/7"), percent-encoding as sent; full path outside it
    QString fullPath;  // as sent, base path included ("/api/v1/products/7")
    QList<QPair<QString, QString>> query;         // fully decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers; // as sent
    QByteArray body;                              // raw bytes

    std::optional<QString> queryValue(const QString &name) const
    {
        for (const auto &item : query)
            if (item.first == name)
                return item.second;
        return std::nullopt;
    }
    // Header names compare case-insensitively; empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

} // namespace tamrik
