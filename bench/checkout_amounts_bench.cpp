// Target: the checkout page's work per keystroke on a 200-line cart (all figures and amounts, and the
// summary rows taking them) under 2 ms.
#include "qt_benchmark_main.h"
#include "screens/cashier/checkout/checkout_figures.h"
#include "screens/cashier/checkout/checkout_summary.h"
#include "state/cart_state.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace tamrik;

namespace {

void fill(CartState &cart, int lines)
{
    for (int i = 0; i < lines; ++i) {
        Product p;
        p.id = QStringLiteral("p%1").arg(i);
        p.name = QStringLiteral("Product %1").arg(i);
        p.sellingPrice = 1.15 + i % 97;
        p.taxRate = 15;
        p.categoryId = QStringLiteral("c%1").arg(i % 7);
        cart.add(p);
    }
    cart.setOverallDiscount(12.5);
    MembershipWallet wallet;
    wallet.id = QStringLiteral("w1");
    wallet.walletBalance = 300;
    wallet.categoryIds = QStringList{QStringLiteral("c1"), QStringLiteral("c3")};
    cart.setMembership(wallet);
}

// The typed text grows by a digit per keystroke, as a cashier types an amount.
CheckoutEntry keystroke(int i)
{
    CheckoutEntry e;
    e.method = i % 2 ? PayMethod::mixed : PayMethod::cash;
    e.paidEdited = true;
    e.paidText = QString::number(1000 + i % 9000);
    e.cashText = e.paidText;
    return e;
}

void BM_FiguresPerKeystroke200(benchmark::State &state)
{
    CartState cart;
    fill(cart, 200);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckoutFigures::of(cart, keystroke(++i)));
}
BENCHMARK(BM_FiguresPerKeystroke200)->Unit(benchmark::kMicrosecond);

void BM_FiguresAndSummaryPerKeystroke200(benchmark::State &state)
{
    CartState cart;
    fill(cart, 200);
    CheckoutSummary summary;
    summary.showFigures(CheckoutFigures::of(cart, keystroke(0))); // fonts and styles load on the first one
    int i = 0;
    for (auto _ : state)
        summary.showFigures(CheckoutFigures::of(cart, keystroke(++i)));
}
BENCHMARK(BM_FiguresAndSummaryPerKeystroke200)->Unit(benchmark::kMicrosecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
