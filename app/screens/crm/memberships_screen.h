#pragma once
// The prepaid memberships the service keeps for the seller's customers: package, wallet balance, the
// categories the balance pays for, expiry and status. A permitted user sells a membership and tops up a
// wallet here; the checkout reads the active one elsewhere.
#include "components/pickers.h"
#include "screens/crm/crm_table_page.h"

#include <QColor>

namespace tamrik {

class MembershipsScreen : public CrmTablePage
{
    Q_OBJECT
public:
    explicit MembershipsScreen(PosScope scope, Pickers &pickers = Pickers::inWindow(), QWidget *parent = nullptr);

    // Labels follow the page's own texts; an unknown status reads as itself, in grey.
    QString _statusAr(const QString &status) const;
    static QColor _statusColor(const QString &status);
    // The lenient balance with two decimals, no grouping, and " ر.س".
    static QString _money(const QJsonValue &value, bool english);
    // The expiry's date as written, without conversion to local time; "—" when it does not parse.
    static QString _date(const QJsonValue &value);
    // The names of the categories the balance covers, or "All products".
    QString _coverage(const QJsonObject &record, const QHash<QString, QString> &categoryNames) const;

    void _openCreate() override;
    void _openTopup(const QJsonObject &record);

protected:
    void redraw() override;
};

} // namespace tamrik
