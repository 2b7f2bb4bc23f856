// Target: one keystroke in a quantity field of a 200-line cart, through the cart and the pane's redraw,
// under 5 ms.
#include "screens/cashier/invoice_pane.h"
#include "state/cart_state.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace tamrik;

namespace {

// Fills a cart with 200 lines, shows it in a pane and times single key events sent to one quantity
// field. Setup stays outside the timed loop, and the cart is declared before the pane that holds
// its pointer, so it is destroyed after it. Keys alternate between 2 and Backspace, so the text
// does not grow with the iterations.
void BM_QuantityKeystroke200Lines(benchmark::State &state)
{
    CartState cart;
    for (int i = 0; i < 200; ++i) {
        Product p;
        p.id = QStringLiteral("p%1").arg(i);
        p.name = QStringLiteral("منتج رقم %1").arg(i);
        p.sellingPrice = 1.5 + i % 40;
        p.taxRate = 15;
        cart.add(p);
    }
    InvoicePane pane(PosScope{});
    pane.resize(460, 900);
    pane.setCart(&cart);
    pane.show();
    QCoreApplication::processEvents();
    QLineEdit *qty = pane.findChild<QLineEdit *>(QStringLiteral("lineQty_l100"));
    qty->setFocus();
    // With the cursor at the end, a field reading 1 goes to 12 and back to 1.
    qty->setCursorPosition(qty->text().size());
    bool grow = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, grow ? Qt::Key_2 : Qt::Key_Backspace, Qt::NoModifier,
                        grow ? QStringLiteral("2") : QString());
        QCoreApplication::sendEvent(qty, &press);
        grow = !grow;
    }
    if (cart.lines().size() != 200)
        state.SkipWithError("the keystrokes changed the number of lines");
}
BENCHMARK(BM_QuantityKeystroke200Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
