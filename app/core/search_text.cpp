/*
 * Both sides are lower-cased because contains compares case-sensitively; only the query is
 * trimmed, a key keeps its blanks.
 */
#include "core/search_text.h"

namespace tamrik {

QString searchQuery(const QString &typed)
{
    return typed.trimmed().toLower();
}

QString searchKey(const QString &field)
{
    return field.toLower();
}

bool matchesQuery(const QString &key, const QString &query)
{
    return query.isEmpty() || key.contains(query);
}

} // namespace tamrik
