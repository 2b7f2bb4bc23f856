#pragma once
// The preferences store: one JSON object in "preferences.json" of the app-data folder, every key
// stored under the prefix "tamrik.", rewritten whole through the atomic writer on each change.
// Shared by every cashier of the machine: language, printer, kitchen and display settings.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrik {

class Preferences
{
public:
    // The process-wide store in the app-data folder.
    static Preferences &instance();
    explicit Preferences(QString filePath);

    // Keys are given without the prefix. Reads return none when absent.
    std::optional<QJsonValue> value(const QString &key) const;
    std::optional<QString> getString(const QString &key) const; // none also when the value is not a string
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    // false when the file could not be written; memory keeps the new value either way.
    bool setValue(const QString &key, const QJsonValue &value);
    bool setString(const QString &key, const QString &value) { return setValue(key, value); }
    bool setBool(const QString &key, bool value) { return setValue(key, value); }
    bool setInt(const QString &key, qint64 value) { return setValue(key, value); }
    bool setDouble(const QString &key, double value) { return setValue(key, value); }
    bool remove(const QString &key);
    // Several keys (without the prefix) in one rewrite of the file; a null value removes its key.
    bool setValues(const QJsonObject &values);

    // Rereads the file (tests; another process changed it).
    void reload();
    QString filePath() const { return _path; }

    bool contains(const QString &key) const { return _values.contains(prefixed(key)); }
    // Every stored key of ours, without the prefix, sorted.
    QStringList keys() const;

    static constexpr QLatin1StringView kPrefix{"tamrik."};
    static constexpr QLatin1StringView kFileName{"preferences.json"};

private:
    static QString prefixed(const QString &key) { return kPrefix + key; }
    bool writeAll();

    QString _path;
    // The whole file object, foreign keys included, so a rewrite keeps them.
    QJsonObject _values;
};

} // namespace tamrik
