/*
 * Drives a RecordsTable in a shown window through apply(), then reads the outcome back from its
 * body, model, header, search field and title bar. The tests build a Params with the fixture's
 * helpers, change the fields they are about and hand it over; several apply again to the same
 * table, so they also check what survives a second apply. Clicks go through the window at
 * positions mapped from the view. The global localizations pointer is shared state, which the
 * fixture swaps for English and puts back.
 */
#include "components/page_title_bar.h"
#include "components/records_grid.h"
#include "components/records_model.h"
#include "components/records_table.h"
#include "l10n/app_localizations.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// The table belongs to the window, a member of the fixture, so it is freed together with it and no
// test deletes it. TearDown runs before that, while the table still exists.
class RecordsTableTest : public ::testing::Test
{
protected:
    // Read while the fixture is constructed, before SetUp replaces the pointer, so it holds the
    // value that TearDown has to restore.
    const AppLocalizations *savedTexts = globalLocalizations;
    QWidget window;
    RecordsTable *table = nullptr;

    void SetUp() override
    {
        // Set before the table is built, because the tests compare against English defaults such
        // as "No data" and "Search…".
        globalLocalizations = &lookupAppLocalizations(QStringLiteral("en"));
        window.resize(800, 500);
        table = new RecordsTable(&window, &window);
        table->setGeometry(0, 0, 800, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { globalLocalizations = savedTexts; }

    // Names the rows by prefix and index: rows(3) gives r0, r1 and r2. A count of zero gives an
    // empty list, which the empty-text cases use.
    static QList<RecordRow> rows(int count, const QString &prefix = QStringLiteral("r"))
    {
        QList<RecordRow> out;
        for (int i = 0; i < count; ++i)
            out.append(
                {RecordCell::bold(prefix + QString::number(i)), statusPill(QStringLiteral("Paid"), QColor(0x16A34A))});
        return out;
    }
    // The two columns match the two cells that rows() puts in a row, so a test that appends a
    // column appends a cell to each row as well. The search handler does nothing until a test
    // replaces it.
    static RecordsTable::Params params(QList<RecordRow> rowList)
    {
        RecordsTable::Params p;
        p.title = QStringLiteral("Sales");
        p.columns = {QStringLiteral("Invoice"), QStringLiteral("Status")};
        p.rows = std::move(rowList);
        p.onSearch = [](const QString &) {};
        return p;
    }
    // visualRect() answers in viewport coordinates, so the mapping starts from the viewport;
    // starting from the view would be off by the height of the header.
    QPoint cellCentre(int row, int column) const
    {
        QTableView *view = table->tableView();
        return view->viewport()->mapTo(&window, view->visualRect(table->model()->index(row, column)).center());
    }
};

} // namespace

TEST_F(RecordsTableTest, BodyShowsLoadingThenErrorThenRowsThenEmptyText)
{
    struct Case {
        const char *name;
        bool loading;
        std::optional<QString> error;
        int rowCount;
        std::optional<QString> emptyText;
        QString shown; // "spinner", "table" or the message text
    };
    const QString boom = QStringLiteral("Exception: HTTP 500 boom");
    // The loading and error cases carry three rows as well, so the rows have to be held back by
    // the state and not by a lack of data. All cases run on one table in this order, so each apply
    // must also undo what the case before it showed.
    const Case cases[] = {
        {"loading wins over an error", true, boom, 3, std::nullopt, QStringLiteral("spinner")},
        {"an error hides the rows", false, boom, 3, std::nullopt, QStringLiteral("Loading failed\n") + boom},
        {"rows", false, std::nullopt, 3, std::nullopt, QStringLiteral("table")},
        {"default empty text", false, std::nullopt, 0, std::nullopt, QStringLiteral("No data")},
        {"own empty text", false, std::nullopt, 0, QStringLiteral("No invoices"), QStringLiteral("No invoices")},
    };
    for (const Case &c : cases) {
        RecordsTable::Params p = params(rows(c.rowCount));
        p.loading = c.loading;
        p.error = c.error;
        p.emptyText = c.emptyText;
        table->apply(p);
        QWidget *body = table->currentBody();
        // The body is told apart by widget identity, and the "?" fallback makes an unknown body
        // fail the comparison.
        QString shown = table->showsLoading()           ? QStringLiteral("spinner")
                        : body == table->tableView()    ? QStringLiteral("table")
                        : body == table->messageLabel() ? table->messageLabel()->text()
                                                        : QStringLiteral("?");
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(RecordsTableTest, CellsReadAsTextWithTheirSecondLine)
{
    RecordsTable::Params p = params({{RecordCell::plain(QStringLiteral("2026-01-15  10:30"))
                                          .withSubLine(QStringLiteral("Open now"), QColor(0x16A34A), QFont::Bold),
                                      statusPill(QStringLiteral("pending_sync"), QColor(0x6B7280))}});
    table->apply(p);
    const RecordsModel *model = table->model();
    // The display text joins the main line and the sub line with a line break, and keeps the
    // double space between date and time.
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("2026-01-15  10:30\nOpen now"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("pending_sync"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
}

TEST_F(RecordsTableTest, SearchFoldsDigitsAndKeepsTextAndCaretAcrossApplies)
{
    QStringList searched;
    RecordsTable::Params p = params(rows(5));
    // The owner re-applies on every change, as the list pages do.
    std::function<void(const QString &)> onSearch = [&](const QString &text) {
        searched.append(text);
        // Each typed character takes one row away, so the row count proves which apply came last:
        // three characters leave 5 - 3 = 2 rows.
        RecordsTable::Params next = params(rows(5 - int(text.size())));
        next.onSearch = onSearch;
        table->apply(next);
    };
    // The handler refers to itself by reference and hands itself on with each apply, so this local
    // has to outlive the typing below.
    p.onSearch = onSearch;
    p.searchHint = QStringLiteral("Search by invoice number or customer…");
    table->apply(p);
    EXPECT_EQ(table->searchField()->placeholderText(), QStringLiteral("Search by invoice number or customer…"));

    QLineEdit *field = table->searchField();
    field->setFocus();
    // The digits arrive as separate key events, each with a re-apply inside it. If an apply reset
    // the text or moved the caret, the next digit would land in the wrong place and the recorded
    // searches would differ.
    for (const QChar ch : QStringLiteral("١٢٣")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(searched, QStringList({QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123")}));
    EXPECT_EQ(table->model()->rowCount(), 2);
    // The field must be the same object, since the re-applies run while it is still handling its
    // own text change.
    EXPECT_EQ(table->searchField(), field);

    table->apply(params(rows(1))); // no hint given: the default
    EXPECT_EQ(table->searchField()->placeholderText(), QStringLiteral("Search…"));
}

TEST_F(RecordsTableTest, ARowTapGivesItsIndexAndAControlRunsOnlyItself)
{
    QList<int> taps;
    int edits = 0;
    RecordsTable::Params p = params(rows(3));
    p.columns.append(QStringLiteral("Actions"));
    for (RecordRow &row : p.rows)
        row.append(
            RecordCell::controls({{AppIcon::Settings, QStringLiteral("Edit"), QColor(0x6B7280), [&] { ++edits; }}}));
    table->apply(p);
    test::clickWindowAt(&window, cellCentre(1, 0));
    EXPECT_TRUE(taps.isEmpty()) << "no row tap given: the rows do not react";

    p.onRowTap = [&](int i) { taps.append(i); };
    table->apply(p);
    // Tapped on the status column this time, so the whole row has to react, not only its first
    // cell.
    test::clickWindowAt(&window, cellCentre(2, 1));
    EXPECT_EQ(taps, QList<int>({2}));

    QTableView *view = table->tableView();
    // The first control in row 0 of the appended column, index 2. A click that also reached the
    // row would add a 0 to the taps.
    const QRect control = table->tableView()->actionRect(0, 2, 0);
    test::clickWindowAt(&window, view->viewport()->mapTo(&window, control.center()));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(taps, QList<int>({2}));
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("Edit"));

    // The table's own search: the one row found is the third, and a tap on it gives the third's index.
    p.searchKeys = {QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2")};
    table->apply(p);
    // The leading space and the capital differ from the key "r2", so the match has to ignore both.
    table->searchField()->setText(QStringLiteral(" R2"));
    ASSERT_EQ(table->model()->rowCount(), 1);
    test::clickWindowAt(&window, cellCentre(0, 0));
    EXPECT_EQ(taps, QList<int>({2, 2}));
    table->searchField()->clear();
}

TEST_F(RecordsTableTest, NarrowColumnsFillTheWidthAndWideOnesScrollSideways)
{
    table->apply(params(rows(3)));
    QTableView *view = table->tableView();
    QHeaderView *header = view->horizontalHeader();
    EXPECT_EQ(header->length(), view->viewport()->width());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

    RecordsTable::Params wide = params(rows(3, QString(120, QLatin1Char('W'))));
    table->apply(wide);
    // The scroll bar may appear only after a later layout pass, so it is waited for before the
    // lengths are compared.
    ASSERT_TRUE(test::waitUntil([&] { return view->horizontalScrollBar()->isVisible(); }));
    EXPECT_GT(header->length(), view->viewport()->width());
    EXPECT_GE(header->sectionSize(0), QFontMetrics(view->font()).horizontalAdvance(QString(120, QLatin1Char('W'))));

    // The table's own search sizes the columns to the rows it shows, the wide ones first measured or not.
    wide.rows.prepend(rows(1, QStringLiteral("n")).first());
    // One key for each row, in row order: the prepended narrow row matches "n" and the three wide
    // ones do not.
    wide.searchKeys = {QStringLiteral("n"), QStringLiteral("w"), QStringLiteral("w"), QStringLiteral("w")};
    for (const QString &query : {QStringLiteral("n"), QString(), QStringLiteral("n")}) {
        SCOPED_TRACE(query.toStdString());
        table->searchField()->setText(query);
        table->apply(wide);
        QApplication::processEvents();
        const bool narrow = !query.isEmpty();
        EXPECT_EQ(table->model()->rowCount(), narrow ? 1 : 4);
        // Filling the viewport exactly is expected only with the one narrow row; with an empty
        // query all four rows show and the header must be longer.
        EXPECT_EQ(header->length() == view->viewport()->width(), narrow);
    }
    // No apply follows this time, so the columns have to be sized again by the search change
    // alone.
    table->searchField()->clear();
    QApplication::processEvents();
    EXPECT_GT(header->length(), view->viewport()->width());
}

TEST_F(RecordsTableTest, TitleBarActionsEndEightPixelsFromTheEdgeAndStayWhilePassedAgain)
{
    // The QPointer turns null when the button is deleted, which tells a button that was kept from
    // one that was dropped and replaced.
    QPointer<QPushButton> refresh = new QPushButton(QStringLiteral("Refresh"));
    RecordsTable::Params p = params(rows(1));
    p.actions = {refresh.data()};
    table->apply(p);
    table->apply(p);
    ASSERT_FALSE(refresh.isNull());
    PageTitleBar *bar = table->titleBar();
    ASSERT_TRUE(test::waitUntil([&] { return refresh->isVisible(); }));
    // The end is taken as x plus width because QRect::right() is one pixel less.
    const QRect onBar(refresh->mapTo(bar, QPoint(0, 0)), refresh->size());
    EXPECT_EQ(bar->width() - (onBar.x() + onBar.width()), 8);

    p.actions = {};
    table->apply(p);
    // Nothing is waited for here: a button left out of the new list has to be gone by the time
    // apply() returns.
    EXPECT_TRUE(refresh.isNull());
}
