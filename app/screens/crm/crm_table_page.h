#pragma once
// A customer-relations list shown as a records table (leads, appointments, memberships): the table
// filling the page, the search text it reports and the page's add button. Row controls are cell values
// the table draws (text buttons, drop-downs), so a long answer makes no widget per row.
#include "components/records_table.h"
#include "screens/crm/crm_list_page.h"

class QPushButton;

namespace tamrik {

class CrmTablePage : public CrmListPage
{
    Q_OBJECT
public:
    RecordsTable *table() const { return _table; }

protected:
    CrmTablePage(PosScope scope, Pickers &pickers, QString kind, QWidget *parent);

    // The search text as typed; the table reports every change and the page redraws.
    const QString &search() const { return _search; }
    // The table's params with the state of the list filled in: loading, error, search.
    RecordsTable::Params baseParams();
    // The filled add button that runs _openCreate, when the role may create; otherwise none (the title bar drops the
    // old one).
    QList<QWidget *> addAction(const QString &objectName, const QString &text);
    virtual void _openCreate() = 0;

private:
    RecordsTable *_table;
    QString _search;
    QPointer<QPushButton> _add;
};

} // namespace tamrik
