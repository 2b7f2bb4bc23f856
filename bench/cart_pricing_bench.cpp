// Targets: total + taxAmount + walletCovered of a 500-line inclusive cart under 50 µs; add into 500 lines
// under 20 µs.
#include "qt_benchmark_main.h"
#include "state/cart_state.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace tamrik;

namespace {

// The index fixes every field: product 499 is p499, priced 1.15 + 14 = 15.15, in category c2.
Product makeProduct(int i)
{
    Product p;
    p.id = QStringLiteral("p%1").arg(i);
    p.name = QStringLiteral("Product %1").arg(i);
    p.sellingPrice = 1.15 + i % 97;
    p.taxRate = 15;
    p.categoryId = QStringLiteral("c%1").arg(i % 7);
    return p;
}

void fill(CartState &cart, int lines)
{
    for (int i = 0; i < lines; ++i)
        cart.add(makeProduct(i));
}

void BM_InclusiveTotals500(benchmark::State &state)
{
    CartState cart;
    cart.setTaxInclusive(true);
    fill(cart, 500);
    cart.setOverallDiscount(12.5);
    MembershipWallet wallet;
    // More than 500 unit prices can add up to, at most 500 × 97.15 = 48,575, so the balance does
    // not run out.
    wallet.walletBalance = 1e6;
    // Two of the seven categories, 143 of the 500 lines: 72 in c1 and 71 in c3.
    wallet.categoryIds = QStringList{QStringLiteral("c1"), QStringLiteral("c3")};
    cart.setMembership(wallet);
    for (auto _ : state) {
        // The reported time covers all three calls together; DoNotOptimize keeps the compiler from
        // dropping the unused results.
        benchmark::DoNotOptimize(cart.total());
        benchmark::DoNotOptimize(cart.taxAmount());
        benchmark::DoNotOptimize(cart.walletCovered());
    }
}
BENCHMARK(BM_InclusiveTotals500)->Unit(benchmark::kMicrosecond);

void BM_AddInto500(benchmark::State &state)
{
    CartState cart;
    // The loop adds one product again and again, so the cap is set far above the quantity it
    // builds up.
    cart.setSellableCap([](const Product &) { return 1e9; });
    fill(cart, 500);
    const Product last = makeProduct(499); // the merge scan walks every line first
    for (auto _ : state)
        cart.add(last);
}
BENCHMARK(BM_AddInto500)->Unit(benchmark::kMicrosecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
