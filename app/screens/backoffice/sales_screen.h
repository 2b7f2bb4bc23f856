#pragma once
// Today's sales: the service's since local midnight and those still in the offline queue, with a status
// filter and a search by invoice number or customer. A tapped row opens that sale's details. Loaded once
// per opening; nothing reloads when the details close.
#include "screens/backoffice/sales_rows.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace tamrik {

class RecordsTable;

class SalesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalesScreen(PosScope scope, QWidget *parent = nullptr);

    // The status filter values, in the order of the drop-down; "" is every status.
    static const QStringList &statusFilters();

    void _open(const Sale &sale);
    RecordsTable *table() const { return _table; }
    QComboBox *statusFilter() const { return _filter; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> load();
    void relabelFilter();
    void rebuild();

    PosScope _scope;
    RecordsTable *_table;
    QWidget *_filterBar;
    QLabel *_filterLabel;
    QComboBox *_filter;
    SalesRows _sales;
    QList<int> _shown; // indices into the loaded sales of the rows shown, for the row tap
    bool _loading = true;
    std::optional<QString> _error;
    QString _status;
    QString _search;
};

} // namespace tamrik
