#pragma once
// A till as a cashier has it, for the benchmarks: the test back office on loopback with a catalog of
// the asked size, the real service client and facades, the local store in a temporary folder, a
// connectivity watcher that says online, and a printer that prints nothing unless one is handed in.
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/connectivity.h"
#include "core/local_store.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "engine/connectivity_service.h"
#include "services/auth_service.h"
#include "services/catalog_service.h"
#include "services/sales_service.h"
#include "services/shift_service.h"
#include "state/pos_controller.h"
#include "state/pos_printing.h"
#include "support/async.h"
#include "support/fake_secure_storage.h"
#include "support/wait.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <memory>

namespace tamrik::bench {

class OnlineWatcher : public ConnectivityService
{
public:
    QCoro::Task<QStringList> checkConnectivity() override { co_return QStringList{QStringLiteral("wifi")}; }
};

class OfflineWatcher : public ConnectivityService
{
public:
    QCoro::Task<QStringList> checkConnectivity() override { co_return QStringList{QStringLiteral("none")}; }
};

class SilentPrinter : public PosPrinting
{
public:
    QCoro::Task<bool> printReceipt(ReceiptData, bool) override { co_return true; }
    QCoro::Task<bool> printA4Dispatch(ReceiptData) override { co_return true; }
    QCoro::Task<bool> printKitchenTicket(QDateTime, QString, QList<ReceiptLine>, std::optional<QString>, QString,
                                         std::optional<QString>) override
    {
        co_return true;
    }
    QCoro::Task<std::optional<QByteArray>> renderInvoicePdf(ReceiptData) override { co_return std::nullopt; }
    PrinterSettings settings() const override { return {}; }
};

struct Shop {
    explicit Shop(int products, PosPrinting *printing = nullptr)
    {
        office.addBulkProducts(products);
        office.setAuthRequired(false);
        started = office.start();
        connectTo(office.baseUrl(), printing);
    }
    // A till over a back office in another process, its own staying stopped, with its files in folder
    // (a temporary one when empty).
    Shop(const QString &baseUrl, const QString &folder, PosPrinting *printing = nullptr)
        : storeFolder(folder.isEmpty() ? dir.path() : folder)
    {
        started = true;
        connectTo(baseUrl, printing);
    }
    ~Shop()
    {
        pos->dispose();
        // Detached work (the prefetch, syncs) holds the controller: let it end before the parts go.
        test::waitUntil([this] { return pos.use_count() == 1; }, 10000);
    }

    // Runs the controller's start as the selling screen does; false when the catalog did not load.
    bool init()
    {
        test::await(pos->init());
        return pos->catalogLoaded();
    }

    TestBackOffice office{TestBackOffice::Seed::Demo};
    bool started = false;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    test::FakeSecureStorage secure;
    TokenStore tokens{secure, prefs};
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<CatalogService> catalog;
    std::unique_ptr<SalesService> sales;
    std::unique_ptr<ShiftService> shifts;
    QString storeFolder = dir.path();
    LocalStore store{QStringLiteral("bench"), storeFolder};
    OnlineWatcher watcher;
    Connectivity2 connectivity{&watcher};
    SilentPrinter printer;
    std::shared_ptr<PosController> pos;

private:
    void connectTo(const QString &baseUrl, PosPrinting *printing)
    {
        api = std::make_unique<ApiClient>(tokens, baseUrl);
        catalog = std::make_unique<CatalogService>(*api);
        sales = std::make_unique<SalesService>(*api);
        shifts = std::make_unique<ShiftService>(*api);
        pos = PosController::create(
            {catalog.get(), &connectivity, printing ? printing : &printer, sales.get(), shifts.get(), &store});
    }
};

// Signs the till in as the demo cashier of the back office apart that it talks to; false when that failed.
inline bool signInAsDemoCashier(Shop &shop)
{
    try {
        AuthService signIn(*shop.api, shop.tokens);
        const AuthResult user =
            test::await(signIn.login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword)));
        shop.tokens.setSession(user.accessToken, user.refreshToken, user.userJson);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tamrik::bench
