/*
 * Loads the JSON file into memory at construction and answers reads from that copy alone, so a
 * change made by another process shows only after reload(). The typed getters go through value()
 * and then check the JSON type, giving none instead of a converted value. Changes are made in
 * memory first and then handed to writeAll(), which writes the whole object back.
 */
#include "core/preferences.h"

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace tamrik {

Preferences &Preferences::instance()
{
    // Resolved at first use, after the runner has set the organisation and application names.
    static Preferences prefs(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
                             kFileName);
    return prefs;
}

Preferences::Preferences(QString filePath) : _path(std::move(filePath))
{
    reload();
}

void Preferences::reload()
{
    // Cleared before anything can fail, so a missing, unopenable or malformed file leaves an empty
    // store and not the values of an earlier load.
    _values = {};
    QFile file(_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("[Preferences] cannot read %1: %2; starting empty").arg(_path, file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // The file stays as it is until the next change rewrites it.
        logLine(QStringLiteral("[Preferences] unreadable %1 (%2); starting empty")
                    .arg(_path, error.error != QJsonParseError::NoError ? error.errorString()
                                                                        : QStringLiteral("not an object")));
        return;
    }
    _values = doc.object();
}

std::optional<QJsonValue> Preferences::value(const QString &key) const
{
    const auto it = _values.constFind(prefixed(key));
    if (it == _values.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->isBool())
        return std::nullopt;
    return v->toBool();
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    // A stored 2.0 gives 2, while 2.5 gives none. The bounds lie just inside the range of qint64,
    // about 9.22e18 either way, so the cast below is defined.
    const double d = v->toDouble();
    // JSON numbers are doubles; only whole values that fit count as integers (no UB casts).
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18)
        return std::nullopt;
    return qint64(d);
}

// Whole numbers count too, since JSON has one number type: a value stored by setInt as 3 reads
// here as 3.0.
std::optional<double> Preferences::getDouble(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

// A null value given here is stored as a JSON null, so the key still exists afterwards; only
// setValues() takes null as a removal.
bool Preferences::setValue(const QString &key, const QJsonValue &value)
{
    _values.insert(prefixed(key), value);
    return writeAll();
}

bool Preferences::remove(const QString &key)
{
    const QString k = prefixed(key);
    // An absent key is already the wished result, so it succeeds without touching the disk.
    if (!_values.contains(k))
        return true;
    _values.remove(k);
    return writeAll();
}

// All keys change in memory before the single write, so the file never holds only some of them. An
// empty object still rewrites the file.
bool Preferences::setValues(const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().isNull())
            _values.remove(prefixed(it.key()));
        else
            _values.insert(prefixed(it.key()), it.value());
    }
    return writeAll();
}

QStringList Preferences::keys() const
{
    // Foreign keys are skipped and the prefix is cut off: "tamrik.language" comes out as
    // "language". The order is that of QJsonObject, which keeps its keys sorted.
    QStringList out;
    for (auto it = _values.constBegin(); it != _values.constEnd(); ++it)
        if (it.key().startsWith(kPrefix))
            out.append(it.key().mid(kPrefix.size()));
    return out;
}

bool Preferences::writeAll()
{
    // The folder comes first, because on a first run it may not exist yet. A failure at either
    // step is logged and returned, with _values left as the caller changed it.
    const QString dir = QFileInfo(_path).absolutePath();
    if (!makePrivateDir(dir)) {
        logLine(QStringLiteral("[Preferences] cannot create %1").arg(dir));
        return false;
    }
    QString error;
    if (!writeFileAtomically(_path, QJsonDocument(_values).toJson(QJsonDocument::Indented), {}, &error)) {
        logLine(QStringLiteral("[Preferences] cannot write %1: %2").arg(_path, error));
        return false;
    }
    return true;
}

} // namespace tamrik
