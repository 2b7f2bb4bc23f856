// The offline queue file's cost: 1,000 queued sales with five-line payloads written to JSON text and
// read back, as the local store does on every change. Target: 40 ms or less.
#include "models/cart_line.h"
#include "models/pending_sale.h"
#include "services/sales_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {
// Builds queued sales and times their trip to JSON text and back. The sales share one set of five
// cart lines, and the list is built once, before the timed loop, so payload building does not
// count. Each round then serialises the whole list, parses the text and rebuilds the records, and
// the last round's count is checked after the loop.
QList<PendingSale> queue(int count)
{
    QList<CartLine> lines;
    for (int l = 0; l < 5; ++l) {
        Product p;
        p.id = QStringLiteral("prd-%1").arg(l);
        p.name = QStringLiteral("صنف %1").arg(l);
        p.sellingPrice = 7.5 + l;
        p.taxRate = 15;
        CartLine line = CartLine::fromProduct(p, QStringLiteral("l%1").arg(l));
        line.quantity = 1 + l % 3;
        line.notes = l % 2 ? QStringLiteral("بدون سكر") : QString();
        lines.append(line);
    }
    QList<PendingSale> out;
    for (int i = 0; i < count; ++i) {
        PendingSale s;
        s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Sales lie 37 seconds apart: for 1,000 of them the last is 36,963 seconds after the
        // first, at 19:16:03 the same day.
        s.createdAt = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC).addSecs(i * 37);
        // The payload carries the sale's own id, so the id must be set before this call.
        s.payload = SalesService::buildPayload(s.id, QStringLiteral("wh-main"), PayMethod::cash, lines, 15, 0,
                                               {.customerId = QStringLiteral("cus-001"), .paidAmount = 60});
        // Fixed amounts that agree with each other (52.17 + 7.83 = 60) but are not summed from the
        // lines above.
        s.subtotal = 52.17;
        s.taxAmount = 7.83;
        s.totalAmount = 60;
        s.shiftId = QStringLiteral("shift-1");
        s.attempts = i % 4;
        out.append(s);
    }
    return out;
}
} // namespace

static void BM_PendingSalesRoundTrip(benchmark::State &state)
{
    const QList<PendingSale> sales = queue(int(state.range(0)));
    qsizetype readBack = 0;
    for (auto _ : state) {
        QJsonArray array;
        for (const PendingSale &s : sales)
            array.append(s.toJson());
        const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
        QList<PendingSale> back;
        back.reserve(sales.size());
        for (const QJsonValue &v : QJsonDocument::fromJson(text).array())
            back.append(PendingSale::fromJson(v.toObject()));
        readBack = back.size();
        benchmark::DoNotOptimize(back.data());
    }
    if (readBack != sales.size())
        state.SkipWithError("records lost");
}
BENCHMARK(BM_PendingSalesRoundTrip)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
