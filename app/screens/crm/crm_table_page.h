#pragma once
// A customer-relations list shown as a records table (leads, appointments, memberships): the table
// filling the page and the page's add button. Row controls are cell values the table draws (text buttons,
// drop-downs), so a long answer makes no widget per row. The page builds a row and a search key for every
// record; the table keeps them and a keystroke only shows other rows.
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

    // The table's params with the state of the list filled in: loading and error.
    RecordsTable::Params baseParams();
    // The filled add button that runs _openCreate, when the role may create; otherwise none (the title bar drops the
    // old one).
    QList<QWidget *> addAction(const QString &objectName, const QString &text);
    virtual void _openCreate() = 0;

private:
    RecordsTable *_table;
    QPointer<QPushButton> _add;
};

} // namespace tamrik
