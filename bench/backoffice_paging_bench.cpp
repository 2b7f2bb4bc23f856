// Reading a whole paged list from the test back office over loopback, page by page of 100, the way
// the catalog load does: the cost per page bounds how fast a catalog of thousands of products loads. And
// one small request on a kept connection, which tells that the office answers without a delay of its own
// per answer (a delayed ACK would show as some 40 ms; target 2 ms).
#include "backoffice/test_back_office.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {
QJsonArray makeProducts(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p-%1").arg(i)},
                               {QStringLiteral("sku"), QStringLiteral("SKU-%1").arg(i)},
                               {QStringLiteral("name"), QStringLiteral("منتج رقم %1").arg(i)},
                               {QStringLiteral("sellingPrice"), 10 + i % 90},
                               {QStringLiteral("taxRate"), 15},
                               {QStringLiteral("isActive"), i % 10 != 0}});
    return out;
}

QJsonObject getPage(QNetworkAccessManager &nam, const QString &url, const QString &token)
{
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = nam.get(req);
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return body;
}
} // namespace

static void BM_ReadAllPages(benchmark::State &state)
{
    TestBackOffice office(TestBackOffice::Seed::Empty);
    office.setCollection(TestBackOffice::kProducts, makeProducts(int(state.range(0))));
    if (!office.start()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    const QString token = office.issueTokens(QStringLiteral("bench")).accessToken;
    QNetworkAccessManager nam;
    qint64 pages = 0;
    for (auto _ : state) {
        qint64 items = 0;
        for (int page = 1;; ++page) {
            const QJsonObject body =
                getPage(nam, office.baseUrl() + QStringLiteral("/products?page=%1&limit=100").arg(page), token);
            items += body.value(QStringLiteral("data")).toArray().size();
            ++pages;
            if (page >= body.value(QStringLiteral("meta")).toObject().value(QStringLiteral("totalPages")).toInt())
                break;
        }
        if (items != state.range(0))
            state.SkipWithError("wrong item count");
        office.clearRequests();
    }
    // Reported as seconds per page.
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadAllPages)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_OneSmallRequest(benchmark::State &state)
{
    TestBackOffice office(TestBackOffice::Seed::Empty);
    office.setCollection(TestBackOffice::kProducts, makeProducts(1));
    if (!office.start()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    const QString token = office.issueTokens(QStringLiteral("bench")).accessToken;
    QNetworkAccessManager nam;
    const QString url = office.baseUrl() + QStringLiteral("/products?page=1&limit=1");
    getPage(nam, url, token); // the connection made once, as a till keeps it
    for (auto _ : state) {
        if (getPage(nam, url, token).value(QStringLiteral("data")).toArray().size() != 1) {
            state.SkipWithError("wrong item count");
            break;
        }
        office.clearRequests();
    }
}
BENCHMARK(BM_OneSmallRequest)->Unit(benchmark::kMillisecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
