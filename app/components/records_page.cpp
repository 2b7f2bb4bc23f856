/*
 * Makes the table a child of the page, which must have no layout yet, and returns it for filling.
 */
#include "components/records_page.h"

#include "components/records_table.h"

#include <QVBoxLayout>

namespace tamrik {

RecordsTable *fillWithRecordsTable(QWidget *page)
{
    auto *table = new RecordsTable(page, page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    return table;
}

} // namespace tamrik
