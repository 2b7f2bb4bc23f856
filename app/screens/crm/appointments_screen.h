#pragma once
// The seller's appointments as the service holds them: title, customer, start and status. A user with
// the right to create books one through the new-appointment form; nothing else changes here.
#include "components/pickers.h"
#include "screens/crm/crm_table_page.h"

#include <QColor>

namespace tamrik {

class AppointmentsScreen : public CrmTablePage
{
    Q_OBJECT
public:
    explicit AppointmentsScreen(PosScope scope, Pickers &pickers = Pickers::inWindow(), QWidget *parent = nullptr);

    // Labels follow the process-wide texts; an unknown status reads as itself, in grey.
    static QString _apptStatusAr(const QString &status);
    static QColor _apptColor(const QString &status);
    // The start in local time as "yyyy-MM-dd HH:mm", or "—" when it does not parse.
    static QString _dt(const QJsonValue &value);

    void _openCreate() override;

protected:
    void redraw() override;
};

} // namespace tamrik
