#pragma once
// A cashier window holding a page stack, for the back-office list pages: pages are pushed on it as the
// hub and the selling screen push them, and a table's shown texts are read from its model.
#include "components/page_stack.h"
#include "components/records_grid.h"
#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/cashier/cashier_window_fixture.h"

namespace tamrik::test {

class BackOfficeListTest : public CashierWindowTest
{
protected:
    PageStack *stack = nullptr;

    void SetUp() override
    {
        CashierWindowTest::SetUp();
        stack = new PageStack(new QWidget, host);
        stack->setGeometry(host->rect());
        stack->show();
    }

    template <typename Page> Page *openPage()
    {
        auto *page = new Page(scope());
        stack->push(page);
        return page;
    }

    // The texts as they read, without the marks that keep their pieces in order.
    static QStringList column(const RecordsTable *table, int c)
    {
        QStringList out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out.append(withoutBidiMarks(table->model()->index(r, c).data().toString()));
        return out;
    }
    static QStringList row(const RecordsTable *table, int r)
    {
        QStringList out;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            out.append(withoutBidiMarks(table->model()->index(r, c).data().toString()));
        return out;
    }
};

} // namespace tamrik::test
