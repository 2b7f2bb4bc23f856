#pragma once
// The catalog's categories as a table, from the controller's catalog: it loads nothing and follows every
// change of the controller. Searches the name. Pushed by the module hub.
#include "screens/cashier/pos_scope.h"

#include <QWidget>

namespace tamrik {

class RecordsTable;

class CategoriesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CategoriesScreen(PosScope scope, QWidget *parent = nullptr);
    RecordsTable *table() const { return _table; }

private:
    void apply();

    PosScope _scope;
    RecordsTable *_table;
    QString _query;
};

} // namespace tamrik
