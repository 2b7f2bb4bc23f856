// The list pages over 10,000 records: applying 10,000 rows of 7 cells to a shown records table (target: at
// most 150 ms), one keystroke of the sales list with every sale still matching — filter, rows and apply —
// (at most 50 ms), and the filter alone over keys lower-cased once per load (at most 10 ms).
#include "components/records_model.h"
#include "components/records_table.h"
#include "core/search_text.h"
#include "l10n/app_localizations.h"
#include "qt_benchmark_main.h"
#include "screens/backoffice/sales_rows.h"

#include <QApplication>

using namespace tamrik;

namespace {

constexpr int kRecords = 10000;

QList<Sale> sampleSales()
{
    // Both arrays are indexed by i % 3, so name and status stay paired: sale 4 gives 4 % 3 = 1,
    // Sarah Johnson with a draft.
    const QString customers[] = {QStringLiteral("محمد العتيبي"), QStringLiteral("Sarah Johnson"), QString()};
    const QString statuses[] = {QStringLiteral("paid"), QStringLiteral("draft"), QStringLiteral("partially_paid")};
    QList<Sale> sales;
    sales.reserve(kRecords);
    const QDateTime start(QDate(2026, 1, 15), QTime(8, 0));
    for (int i = 0; i < kRecords; ++i) {
        Sale s;
        s.id = QStringLiteral("s-%1").arg(i);
        // Zero-padded to six digits, so sale 42 is INV-000042. The shared INV- prefix is what lets
        // the search benchmarks below match every sale.
        s.invoiceNumber = QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0'));
        // Every third sale, from index 2, keeps customerName as Sale initialises it rather than
        // being assigned an empty string.
        if (!customers[i % 3].isEmpty())
            s.customerName = customers[i % 3];
        s.warehouseName = QStringLiteral("الفرع الرئيسي");
        s.status = statuses[i % 3];
        s.paymentMethod = QStringLiteral("cash");
        s.totalAmount = 10 + i * 0.37;
        s.createdAt = start.addSecs(i);
        sales.append(s);
    }
    return sales;
}

// A table in a visible window, so that processing events makes it lay out and paint. The window is
// declared before the table because the constructor passes its address to the new table.
struct ShownTable {
    QWidget window;
    RecordsTable *table;
    ShownTable() : table(new RecordsTable(&window, &window))
    {
        window.resize(1280, 720);
        table->resize(1280, 720);
        window.show();
    }
};

// Takes the rows by value and moves them into the params. A caller that keeps its list, as the
// apply benchmark does, shares the data instead of copying 10,000 rows.
RecordsTable::Params paramsFor(QList<RecordRow> rows, const AppLocalizations &texts)
{
    RecordsTable::Params p;
    p.title = QStringLiteral("المبيعات");
    p.columns = SalesRows::columns(texts);
    p.rows = std::move(rows);
    p.onSearch = [](const QString &) {};
    return p;
}

// The rows are built before the loop, so the timing covers making the params, applying them and
// handling the events that follow, but no filtering.
void BM_ApplyTenThousandRows(benchmark::State &state)
{
    const AppLocalizations &texts = lookupAppLocalizations(QStringLiteral("ar"));
    SalesRows rows;
    rows.setSales(sampleSales(), texts);
    const QList<RecordRow> all = rows.rowsOf(rows.filter(QString(), QString()));
    ShownTable shown;
    for (auto _ : state) {
        shown.table->apply(paramsFor(all, texts));
        QCoreApplication::processEvents(); // the table lays itself out and paints
    }
    if (shown.table->model()->rowCount() != kRecords)
        state.SkipWithError("not every row was applied");
}

// The query is prepared once outside the loop, while filter, rowsOf and apply run in every
// iteration. Its leading space and capitals must not stop a match, or the row count check fails
// the run.
void BM_SalesKeystrokeAllMatching(benchmark::State &state)
{
    const AppLocalizations &texts = lookupAppLocalizations(QStringLiteral("ar"));
    SalesRows rows;
    rows.setSales(sampleSales(), texts);
    ShownTable shown;
    const QString query = searchQuery(QStringLiteral(" INV-"));
    for (auto _ : state) {
        const QList<int> matching = rows.filter(QString(), query);
        shown.table->apply(paramsFor(rows.rowsOf(matching), texts));
        QCoreApplication::processEvents();
    }
    if (shown.table->model()->rowCount() != kRecords)
        state.SkipWithError("every sale should match");
}

// No widget is involved here. The match count is carried out of the loop so it can be checked
// after timing.
void BM_SalesFilterOnly(benchmark::State &state)
{
    SalesRows rows;
    rows.setSales(sampleSales(), lookupAppLocalizations(QStringLiteral("ar")));
    const QString query = searchQuery(QStringLiteral("inv-"));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<int> matching = rows.filter(QString(), query);
        found = matching.size();
        benchmark::DoNotOptimize(matching.constData());
    }
    if (found != kRecords)
        state.SkipWithError("every sale should match");
}

} // namespace

BENCHMARK(BM_ApplyTenThousandRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesKeystrokeAllMatching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesFilterOnly)->Unit(benchmark::kMillisecond);

// Widgets need a full QApplication, which the macro's main creates before any benchmark builds its
// window.
TAMRIK_QT_BENCHMARK_MAIN(QApplication)
