#pragma once
// The stock of every branch: each product's current, reserved, damaged and available quantity, low stock
// marked. It reads the rows once when it opens (all branches, every page); there is no refresh. Searches
// the product's name and sku. Pushed by the module hub.
#include "components/record_cell.h"
#include "screens/cashier/pos_scope.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

namespace tamrik {

class RecordsTable;

class InventoryScreen : public QWidget
{
    Q_OBJECT
public:
    explicit InventoryScreen(PosScope scope, QWidget *parent = nullptr);

    // The eight cells of one stock row.
    RecordRow _row(const QJsonObject &stock) const;
    // A number, or a text that holds one; anything else 0.
    static double _num(const QJsonValue &value);
    // Available (current - reserved - damaged) at or below the product's reorder point; NaN is not low.
    static bool isLow(const QJsonObject &stock);

    RecordsTable *table() const { return _table; }
    bool loading() const { return _loading; }
    // Applies loaded rows, as a finished read does.
    void applyRows(const QList<QJsonObject> &rows);

private:
    struct Load;

    QString t(const char16_t *english, const char16_t *arabic) const;
    void apply();

    PosScope _scope;
    RecordsTable *_table;
    QList<QJsonObject> _rows;
    QList<RecordRow> _cells;
    QStringList _keys;
    std::optional<QString> _error;
    bool _loading = true;
};

} // namespace tamrik
