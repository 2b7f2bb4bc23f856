#pragma once
// The test back office's records, by collection name. Finding one record by a field (an id, a client
// reference) goes through a lookup kept until that collection changes, so a sale of 200 lines against
// 20,000 products does not scan the catalog once per line.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tamrik {

class RecordCollections
{
public:
    // A field's value as a lookup key: numbers in their shortest exact form, anything else as text (a
    // missing field reads as "").
    static QString keyText(const QJsonValue &v);

    QJsonArray value(const QString &name) const { return _items.value(name); }
    void insert(const QString &name, const QJsonArray &items);
    void clear();
    void append(const QString &name, const QJsonObject &record);
    void replace(const QString &name, qsizetype at, const QJsonObject &record);
    void removeAt(const QString &name, qsizetype at);
    // For changes in place across a collection; its lookups are rebuilt on the next find.
    QJsonArray &edit(const QString &name);

    // Position of the first record whose field has that key, or -1.
    qsizetype find(const QString &name, const QString &field, const QString &key) const;

    // Moves on at every change of any collection (edit() counts as one), so a route may keep what it
    // made from the records until then.
    quint64 revision() const { return _revision; }

private:
    using Lookup = QHash<QString, qsizetype>; // key -> first position
    QHash<QString, QJsonArray> _items;
    mutable QHash<QString, QHash<QString, Lookup>> _lookups; // collection -> field -> lookup
    quint64 _revision = 0;
};

} // namespace tamrik
