#pragma once
// The returns the back office holds, sale and purchase returns alike, searchable by return or document
// number. Loaded once per opening; the records keep the service's order.
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

namespace tamrik {

class RecordsTable;

class ReturnsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReturnsScreen(PosScope scope, QWidget *parent = nullptr);

    // The returned sale's "invoiceNumber", else the returned purchase's "poNumber", else "—".
    static QString _doc(const QJsonObject &record);
    // "createdAt" as "yyyy-MM-dd  HH:mm" in the zone it was sent in (UTC for a zoned text); "" when unreadable.
    static QString _date(const QJsonObject &record);

    RecordsTable *table() const { return _table; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Keys {
        QString number;
        QString doc;
    };

    QCoro::Task<void> load();
    void rebuild();

    PosScope _scope;
    RecordsTable *_table;
    QList<QJsonObject> _records;
    QList<Keys> _keys; // lower-cased once per load
    bool _loading = true;
    std::optional<QString> _error;
    QString _search;
};

} // namespace tamrik
