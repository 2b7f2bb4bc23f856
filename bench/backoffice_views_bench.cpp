// Targets, on the UI thread: the kitchen grid of 100 orders of 10 items rebuilt in at most 50 ms (it is
// rebuilt on every poll).
#include "qt_benchmark_main.h"

#include "screens/kds_screen.h"
#include "screens/kds_ticket.h"

#include <QApplication>
#include <QJsonArray>

using namespace tamrik;

namespace {

QList<QJsonObject> kitchenOrders(int count, int items)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> orders;
    for (int i = 0; i < count; ++i) {
        QJsonArray lines;
        for (int j = 0; j < items; ++j)
            lines.append(QJsonObject{{QStringLiteral("quantity"), 1 + j % 3},
                                     {QStringLiteral("product"),
                                      QJsonObject{{QStringLiteral("name"), QStringLiteral("شاورما دجاج %1").arg(j)}}},
                                     {QStringLiteral("notes"), j % 4 == 0 ? QStringLiteral("بدون بصل") : QString()}});
        orders.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("kds-%1").arg(i)},
            {QStringLiteral("invoiceNumber"), QStringLiteral("INV-%1").arg(1000 + i)},
            {QStringLiteral("kitchenStatus"), i % 3 == 0 ? QStringLiteral("ready") : QStringLiteral("pending")},
            {QStringLiteral("orderType"), QStringLiteral("dine_in")},
            {QStringLiteral("tableNumber"), QString::number(i % 20)},
            {QStringLiteral("createdAt"), now.addSecs(-60 * (i % 20)).toString(Qt::ISODate)},
            {QStringLiteral("warehouse"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-%1").arg(i % 2)},
                         {QStringLiteral("name"), QStringLiteral("Branch %1").arg(i % 2)}}},
            {QStringLiteral("items"), lines}});
    }
    return orders;
}

void BM_KdsGrid100x10(benchmark::State &state)
{
    KdsScreen screen(PosScope{});
    screen.resize(1600, 1000);
    screen.show();
    const QList<QJsonObject> orders = kitchenOrders(100, 10);
    for (auto _ : state) {
        screen.applyOrders(orders);
        // The old tickets go and the new ones are laid out and drawn, as a poll's answer would leave them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.repaint();
    }
    if (screen.tickets().size() != 100)
        state.SkipWithError("the grid does not hold one ticket per order");
}
BENCHMARK(BM_KdsGrid100x10)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
