/*
 * Keeps the records by collection and finds them through lookups that find() builds on first use.
 * Each change moves the revision on and either keeps the lookups of its collection right or drops
 * them. A lookup holds positions, so it must not outlive a change that shifts records.
 */
#include "record_collections.h"

namespace tamrik {

QString RecordCollections::keyText(const QJsonValue &v)
{
    // 17 digits keep different doubles apart. The number 7 and the text "7" share one key.
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
}

void RecordCollections::insert(const QString &name, const QJsonArray &items)
{
    _items.insert(name, items);
    _lookups.remove(name);
    ++_revision;
}

void RecordCollections::clear()
{
    _items.clear();
    _lookups.clear();
    ++_revision;
}

void RecordCollections::append(const QString &name, const QJsonObject &record)
{
    QJsonArray &items = _items[name];
    items.append(record);
    ++_revision;
    const auto lookups = _lookups.find(name);
    if (lookups == _lookups.end())
        return;
    for (auto it = lookups->begin(); it != lookups->end(); ++it) {
        const QString k = keyText(record.value(it.key()));
        if (!it->contains(k)) // an earlier record with the same key stays first
            it->insert(k, items.size() - 1);
    }
}

void RecordCollections::replace(const QString &name, qsizetype at, const QJsonObject &record)
{
    QJsonArray &items = _items[name];
    const QJsonObject old = items.at(at).toObject();
    items.replace(at, record);
    ++_revision;
    const auto lookups = _lookups.constFind(name);
    if (lookups == _lookups.constEnd())
        return;
    for (auto it = lookups->constBegin(); it != lookups->constEnd(); ++it) {
        // The position stays the same, so lookups survive unless a field they index has changed.
        if (old.value(it.key()) != record.value(it.key())) {
            _lookups.remove(name);
            return;
        }
    }
}

void RecordCollections::removeAt(const QString &name, qsizetype at)
{
    // Removal shifts all later positions, so it goes through edit(), which drops the lookups.
    edit(name).removeAt(at);
}

QJsonArray &RecordCollections::edit(const QString &name)
{
    // Dropped before the caller writes. A reference kept past a later find() would change records
    // behind the rebuilt lookup.
    _lookups.remove(name);
    ++_revision;
    return _items[name];
}

qsizetype RecordCollections::find(const QString &name, const QString &field, const QString &key) const
{
    QHash<QString, Lookup> &lookups = _lookups[name];
    auto built = lookups.find(field);
    if (built == lookups.end()) {
        const QJsonArray items = _items.value(name);
        Lookup lookup;
        lookup.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString k = keyText(items.at(i).toObject().value(field));
            if (!lookup.contains(k))
                lookup.insert(k, i);
        }
        built = lookups.insert(field, std::move(lookup));
    }
    return built->value(key, -1);
}

} // namespace tamrik
