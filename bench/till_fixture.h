#pragma once
// A till as a cashier has it, for the benchmarks, over a back office wherever it runs: the real service
// client and facades, the local store in a folder, a connectivity watcher that says online, and a printer
// that prints nothing unless one is handed in. Needs no back office of its own, so it builds for Windows too.
#include "backoffice/demo_cashier.h"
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

struct Till {
    // Over the back office at baseUrl, with its files in folder (a temporary one when empty).
    Till(const QString &baseUrl, const QString &folder, PosPrinting *printing = nullptr)
        : api(std::make_unique<ApiClient>(tokens, baseUrl)), catalog(std::make_unique<CatalogService>(*api)),
          sales(std::make_unique<SalesService>(*api)), shifts(std::make_unique<ShiftService>(*api)),
          storeFolder(folder.isEmpty() ? dir.path() : folder),
          pos(PosController::create(
              {catalog.get(), &connectivity, printing ? printing : &printer, sales.get(), shifts.get(), &store}))
    {
    }
    ~Till()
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

    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    test::FakeSecureStorage secure;
    TokenStore tokens{secure, prefs};
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<CatalogService> catalog;
    std::unique_ptr<SalesService> sales;
    std::unique_ptr<ShiftService> shifts;
    QString storeFolder;
    LocalStore store{QStringLiteral("bench"), storeFolder};
    OnlineWatcher watcher;
    Connectivity2 connectivity{&watcher};
    SilentPrinter printer;
    std::shared_ptr<PosController> pos;
};

// Signs the till in as the demo cashier of the back office that it talks to; false when that failed.
inline bool signInAsDemoCashier(Till &till)
{
    try {
        AuthService signIn(*till.api, till.tokens);
        const AuthResult user =
            test::await(signIn.login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword)));
        till.tokens.setSession(user.accessToken, user.refreshToken, user.userJson);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tamrik::bench
