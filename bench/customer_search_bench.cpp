// The customer tab's search over 10,000 customers: one keystroke filters against folded keys made once
// per list (target: at most 5 ms), and making those keys when the list arrives (no target of its own: it
// runs once per list, before the first keystroke).
#include "screens/cashier/customer_search.h"

#include <benchmark/benchmark.h>

using namespace tamrik;

static QList<Customer> sampleCustomers()
{
    const QString names[] = {QStringLiteral("محمد العتيبي"), QStringLiteral("Sarah Johnson"),
                             QStringLiteral("نُورة الشَّمري"), QStringLiteral("عبدالله القحطاني"),
                             QStringLiteral("Omar Haddad")};
    QList<Customer> list;
    list.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        Customer c;
        c.id = QStringLiteral("cus-%1").arg(i);
        c.name = names[i % 5] + QLatin1Char(' ') + QString::number(i);
        if (i % 7 != 0)
            c.phone = QStringLiteral("05%1").arg(10000000 + i * 37, 8, 10, QLatin1Char('0'));
        list.append(c);
    }
    return list;
}

static void BM_CustomerSearchKeystroke(benchmark::State &state)
{
    CustomerSearch search;
    search.setCustomers(sampleCustomers());
    // A name typed with diacritics, a phone typed in Arabic-Indic digits, and a query that matches nothing.
    const QString queries[] = {QStringLiteral("نورة"), QStringLiteral("٠٥١٠٠٣"), QStringLiteral("zzz")};
    const QString query = queries[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<qsizetype> matches = search.matching(query);
        found = matches.size();
        benchmark::DoNotOptimize(matches.constData());
    }
    if ((state.range(0) == 0 && found != 2000) || (state.range(0) == 2 && found != 0))
        state.SkipWithError("wrong number of matches");
    state.SetLabel(std::to_string(found) + " matches");
}
BENCHMARK(BM_CustomerSearchKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

static void BM_CustomerSearchKeys(benchmark::State &state)
{
    const QList<Customer> customers = sampleCustomers();
    for (auto _ : state) {
        CustomerSearch search;
        search.setCustomers(customers);
        benchmark::DoNotOptimize(&search);
    }
}
BENCHMARK(BM_CustomerSearchKeys)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
