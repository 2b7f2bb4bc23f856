/*
 * Lays out a one-row grid once in each reading direction and compares, column by column, where the
 * drawn heading begins with where the drawn value begins. The window is shown and its pending
 * events are run before test::columnInk is asked for positions; the checks then work only on the
 * list it returns.
 */
#include "components/records_grid.h"

#include "support/column_ink.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// Each heading stands inside its column at the side its values start from, in either reading direction and
// for every kind of cell that holds a text.
TEST(RecordsGrid, HeadingsStandWhereTheirColumnsValuesStart)
{
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction);
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(900, 300);
        auto *grid = new RecordsGrid(&window);
        grid->setGeometry(window.rect());
        // Arabic and Latin headings share the row, so a heading aligned by its own script instead
        // of the layout direction would stand at the wrong side in one of the two passes.
        grid->setRows({QStringLiteral("المنتج"), QStringLiteral("الكمية الحالية"), QStringLiteral("المحجوز"),
                       QStringLiteral("Status"), QStringLiteral("Unit")},
                      {{RecordCell::bold(QStringLiteral("شاي")), RecordCell::plain(QStringLiteral("12")),
                        RecordCell::plain(QStringLiteral("3")), statusPill(QStringLiteral("Paid"), QColor(0x16A34A)),
                        RecordCell::outlined(QStringLiteral("kg"))}});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        const QList<test::ColumnInk> columns = test::columnInk(grid);
        ASSERT_EQ(columns.size(), 5);
        for (int c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(c);
            const test::ColumnInk &column = columns.at(c);
            // Empty bounds would make the edge comparisons below meaningless, so the test stops
            // here instead.
            ASSERT_FALSE(column.heading.isEmpty());
            ASSERT_FALSE(column.cell.isEmpty());
            EXPECT_GE(column.heading.left(), column.section.left());
            EXPECT_LE(column.heading.right(), column.section.right());
            EXPECT_LE(test::startEdgeGap(column, direction), test::kSameEdgePx)
                << "heading " << column.heading.left() << ".." << column.heading.right() << ", cell "
                << column.cell.left() << ".." << column.cell.right();
        }
    }
}

} // namespace
