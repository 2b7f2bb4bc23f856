#pragma once
// The local search of the back-office and customer-relations lists: the typed text trimmed and
// lower-cased, found as a substring of the fields each list names, without the selling screen's Arabic
// letter folding. Lists lower-case their fields once per load (searchKey) and match every keystroke.
#include <QString>

namespace tamrik {

QString searchQuery(const QString &typed);
QString searchKey(const QString &field);
// An empty query matches everything.
bool matchesQuery(const QString &key, const QString &query);

} // namespace tamrik
