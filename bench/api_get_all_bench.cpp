// ApiClient::getAll over loopback from the test back office: the whole client path (hooks, bearer,
// unwrapping, paging). Target: 25 ms or less per page of 100.
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {
class NoSecureStorage : public SecureStorage
{
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

QJsonArray makeProducts(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p-%1").arg(i)},
                               {QStringLiteral("sku"), QStringLiteral("SKU-%1").arg(i)},
                               {QStringLiteral("name"), QStringLiteral("منتج رقم %1").arg(i)},
                               {QStringLiteral("sellingPrice"), 10 + i % 90},
                               {QStringLiteral("taxRate"), 15},
                               {QStringLiteral("isActive"), true}});
    return out;
}

qsizetype readAll(ApiClient &api)
{
    QEventLoop loop;
    qsizetype count = -1;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            count = (co_await api.getAll(QStringLiteral("/products"))).size();
        } catch (...) {
        }
        loop.quit();
    };
    QCoro::Task<void> task = run();
    if (count < 0)
        loop.exec();
    return count;
}
} // namespace

static void BM_GetAllPages(benchmark::State &state)
{
    TestBackOffice office(TestBackOffice::Seed::Empty);
    office.setCollection(TestBackOffice::kProducts, makeProducts(int(state.range(0))));
    if (!office.start()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
    NoSecureStorage secure;
    TokenStore store(secure, prefs);
    const TestBackOffice::Tokens t = office.issueTokens(QStringLiteral("bench"));
    store.setSession(t.accessToken, t.refreshToken, std::nullopt);
    ApiClient api(store, office.baseUrl());
    qint64 pages = 0;
    for (auto _ : state) {
        if (readAll(api) != state.range(0)) {
            state.SkipWithError("wrong item count");
            break;
        }
        pages += (state.range(0) + 99) / 100;
        office.clearRequests();
    }
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetAllPages)->Arg(2000)->Unit(benchmark::kMillisecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
