#pragma once
// How the facades check the kind of an unwrapped answer: a wrong kind is a FormatError, which the
// callers handle like any other failure.
#include "core/format_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tamrik::answers {

inline QJsonObject object(const QJsonValue &answer, const char *what)
{
    if (!answer.isObject())
        throw FormatError(QStringLiteral("%1: the answer is not an object").arg(QLatin1String(what)));
    return answer.toObject();
}

inline QJsonArray array(const QJsonValue &answer, const char *what)
{
    if (!answer.isArray())
        throw FormatError(QStringLiteral("%1: the answer is not an array").arg(QLatin1String(what)));
    return answer.toArray();
}

// The elements of an array, each of which must be an object.
inline QList<QJsonObject> objects(const QJsonArray &items, const char *what)
{
    QList<QJsonObject> out;
    out.reserve(items.size());
    for (const QJsonValue &v : items) {
        if (!v.isObject())
            throw FormatError(QStringLiteral("%1: an element is not an object").arg(QLatin1String(what)));
        out.append(v.toObject());
    }
    return out;
}

// An array answer as objects; any other answer is the empty list.
inline QList<QJsonObject> objectsOrEmpty(const QJsonValue &answer, const char *what)
{
    return answer.isArray() ? objects(answer.toArray(), what) : QList<QJsonObject>();
}

template <typename T> QList<T> read(const QJsonArray &items, const char *what)
{
    QList<T> out;
    out.reserve(items.size());
    for (const QJsonObject &o : objects(items, what))
        out.append(T::fromJson(o));
    return out;
}

} // namespace tamrik::answers
