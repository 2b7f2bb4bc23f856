// Reading a whole paged list from the demo back office in a process of its own, page by page of 100, the way
// the catalog load does: the cost per page ("per_page") bounds how fast a catalog of thousands of products
// loads. And one small request on a kept connection, which tells that the office answers without a delay of
// its own per answer (a delayed ACK would show as some 40 ms; target 2 ms).
#include "qt_benchmark_main.h"
#include "till_apart.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {
bench::TillApart &officeWith(int products)
{
    return bench::keptForRun<bench::TillApart>(products, [=] { return std::make_unique<bench::TillApart>(products); });
}

QString bearerOf(const bench::TillApart &apart)
{
    return apart.till.tokens.accessToken().value_or(QString());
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
    bench::TillApart &apart = officeWith(int(state.range(0)));
    if (!apart.signedIn) {
        state.SkipWithError("the back office apart did not start or sign the cashier in");
        return;
    }
    const QString token = bearerOf(apart);
    QNetworkAccessManager nam;
    qint64 pages = 0;
    qint64 firstCount = -1;
    for (auto _ : state) {
        qint64 items = 0;
        for (int page = 1;; ++page) {
            const QJsonObject body =
                getPage(nam, apart.office.url() + QStringLiteral("/products?page=%1&limit=100").arg(page), token);
            items += body.value(QStringLiteral("data")).toArray().size();
            ++pages;
            if (page >= body.value(QStringLiteral("meta")).toObject().value(QStringLiteral("totalPages")).toInt())
                break;
        }
        // The demo records come with the row's products; every round reads the same list.
        if (firstCount < 0)
            firstCount = items;
        if (items < state.range(0) || items != firstCount) {
            state.SkipWithError("wrong item count");
            break;
        }
    }
    // Reported as seconds per page.
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadAllPages)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_OneSmallRequest(benchmark::State &state)
{
    bench::TillApart &apart = officeWith(0);
    if (!apart.signedIn) {
        state.SkipWithError("the back office apart did not start or sign the cashier in");
        return;
    }
    const QString token = bearerOf(apart);
    QNetworkAccessManager nam;
    const QString url = apart.office.url() + QStringLiteral("/products?page=1&limit=1");
    getPage(nam, url, token); // the connection made once, as a till keeps it
    for (auto _ : state) {
        if (getPage(nam, url, token).value(QStringLiteral("data")).toArray().size() != 1) {
            state.SkipWithError("wrong item count");
            break;
        }
    }
}
BENCHMARK(BM_OneSmallRequest)->Unit(benchmark::kMillisecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
