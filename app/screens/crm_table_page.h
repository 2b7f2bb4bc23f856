#pragma once
// A customer-relations list shown as a records table (leads, appointments, memberships): the table
// filling the page, the search text it reports, the page's add button, and controls placed over cells
// (drop-downs and text buttons that a cell value cannot be).
#include "components/records_table.h"
#include "screens/crm_list_page.h"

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
    // Applies params, then puts each control over its cell; the next apply removes them.
    struct CellControl {
        int row;
        int column;
        QWidget *widget;
    };
    void applyTable(RecordsTable::Params params, const QList<CellControl> &controls);
    // A text button for a cell.
    static QPushButton *cellButton(const QString &objectName, const QString &text, std::function<void()> onTap);

    virtual void _openCreate() = 0;

private:
    RecordsTable *_table;
    QString _search;
    QPointer<QPushButton> _add;
};

} // namespace tamrik
