#pragma once
// The seller's leads (prospective customers) as the service holds them. A user with the right to edit
// moves a lead along its sales status and converts it into a customer; a user with the right to create
// adds one through the new-lead form.
#include "components/pickers.h"
#include "screens/crm/crm_table_page.h"

#include <QColor>

namespace tamrik {

class LeadsScreen : public CrmTablePage
{
    Q_OBJECT
public:
    explicit LeadsScreen(PosScope scope, Pickers &pickers = Pickers::inWindow(), QWidget *parent = nullptr);

    // The five statuses in their order.
    static const QStringList &statuses();
    // The label follows the process-wide texts; an unknown status reads as itself, in grey.
    static QString _statusAr(const QString &status);
    static QColor _statusColor(const QString &status);
    // The expected value rounded half away from zero, no decimals, no grouping: 2.5 -> "3".
    static QString expectedValueText(const QJsonValue &value);
    // "convertedCustomerId" is there and not null.
    static bool converted(const QJsonObject &lead);

    void _setStatus(const QJsonObject &lead, const QString &status);
    void _convert(const QJsonObject &lead);
    void _openCreate() override;

protected:
    void redraw() override;
};

} // namespace tamrik
