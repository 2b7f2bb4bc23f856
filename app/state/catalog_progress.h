#pragma once
// How far the load of the catalog from the service has come: the products read so far and, when the
// service tells, of how many. Held by PosController; the selling screen shows it beside its spinner.
#include "core/change_notifier.h"

#include <optional>

namespace tamrik {

class CatalogProgress : public ChangeNotifier
{
public:
    qsizetype read() const { return _read; }
    std::optional<qsizetype> total() const { return _total; }

    void set(qsizetype read, std::optional<qsizetype> total)
    {
        if (read == _read && total == _total)
            return;
        _read = read;
        _total = total;
        notifyListeners();
    }

private:
    qsizetype _read = 0;
    std::optional<qsizetype> _total;
};

} // namespace tamrik
