#pragma once
// The catalog's products as a table, from the controller's catalog: it loads nothing and follows every
// change of the controller, so a catalog refresh shows at once. Searches name, sku and barcode. Pushed by
// the module hub.
#include "components/record_cell.h"
#include "screens/cashier/pos_scope.h"

#include <QStringList>
#include <QWidget>

namespace tamrik {

class RecordsTable;

class ProductsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductsScreen(PosScope scope, QWidget *parent = nullptr);

    // A whole reorder level without grouping ("1500"), any other as money ("1,234.50").
    static QString reorderLevelText(double level);
    RecordsTable *table() const { return _table; }

private:
    void reload();
    void apply();

    PosScope _scope;
    RecordsTable *_table;
    // One row and one search key per product, remade only when the catalog changes.
    QList<RecordRow> _rows;
    QStringList _keys;
};

} // namespace tamrik
