/*
 * Runs a PosController against a local back office and scripted fakes, one fresh set for each
 * test. SetUp starts the office, builds the client, the services over it and the connectivity
 * watcher, then makes the controller from pointers to these parts. A test sets outcomes on the
 * fakes, acts on pos, and reads the results from the recorded calls, the store's files and queue,
 * or the office's request log. Because the controller works on borrowed parts, it is disposed and
 * its last outside reference awaited before they are destroyed.
 */
#pragma once
// A controller wired to the real parts: the test back office on loopback, the service client and its
// facades, the local store in the test's app-data folder, a driven connectivity watcher, a recording
// printer, a clock the test sets and a timer of a few milliseconds.
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/connectivity.h"
#include "core/local_store.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "engine/connectivity_service.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"
#include "services/catalog_service.h"
#include "services/sales_service.h"
#include "services/shift_service.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"
#include "state/pos_printing.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/fake_secure_storage.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace tamrik::test {

// Setting kinds alone changes what the next check answers without announcing it; change() does
// both, so a check made by a listener already sees the new value.
class FakeConnectivityService : public ConnectivityService
{
public:
    QStringList kinds{QStringLiteral("wifi")};
    bool failProbe = false;
    QCoro::Task<QStringList> checkConnectivity() override
    {
        if (failProbe)
            throw ConnectivityError("probe failed");
        const QStringList current = kinds; // a copy: GCC 12 moves a member named in co_return
        co_return current;
    }
    void change(QStringList k)
    {
        kinds = k;
        emit connectivityChanged(k);
    }
};

// Records every print call and PDF render; results, PDF answers (bytes, none or a throw) and delays are
// scripted.
class RecordingPrinter : public PosPrinting
{
public:
    // Fields that a kind of call does not carry stay empty: orderTypeLabel and storeName are
    // filled for kitchen tickets alone, and a ticket's data holds just the invoice number and the
    // lines.
    struct Call {
        QString what; // "receipt", "a4", "kitchen"
        bool drawer = false;
        ReceiptData data;
        std::optional<QString> orderTypeLabel;
        QString storeName;
    };
    QList<Call> calls;
    PrinterSettings printerSettings;
    bool receiptResult = true;
    bool a4Result = true;
    std::optional<QByteArray> pdfAnswer = QByteArray("%PDF-1.4");
    std::optional<QString> pdfError; // the render throws this text
    QList<ReceiptData> pdfRequests;
    // Applies to receipts, A4 sheets and PDF renders; kitchen tickets answer at once.
    int delayMs = 0;

    // The call is recorded before the pause, so a test can see a print that is still under way.
    // The result is read after it, so it can still be changed meanwhile.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override
    {
        calls.append({QStringLiteral("receipt"), openDrawer, data, {}, {}});
        co_await pause();
        co_return receiptResult;
    }
    QCoro::Task<bool> printA4Dispatch(ReceiptData data) override
    {
        calls.append({QStringLiteral("a4"), false, data, {}, {}});
        co_await pause();
        co_return a4Result;
    }
    // Succeeds every time. The date and the last argument are not recorded.
    QCoro::Task<bool> printKitchenTicket(QDateTime, QString invoiceNumber, QList<ReceiptLine> lines,
                                         std::optional<QString> orderTypeLabel, QString storeName,
                                         std::optional<QString>) override
    {
        ReceiptData d;
        d.invoiceNumber = invoiceNumber;
        d.lines = lines;
        calls.append({QStringLiteral("kitchen"), false, d, orderTypeLabel, storeName});
        co_return true;
    }
    // pdfError wins over pdfAnswer, and both are looked at after the pause. The request is
    // recorded even when the render throws.
    QCoro::Task<std::optional<QByteArray>> renderInvoicePdf(ReceiptData data) override
    {
        pdfRequests.append(data);
        co_await pause();
        if (pdfError)
            throw std::runtime_error(pdfError->toStdString());
        const std::optional<QByteArray> answer = pdfAnswer; // a copy: GCC 12 moves a member named in co_return
        co_return answer;
    }
    PrinterSettings settings() const override { return printerSettings; }

    // What was printed, in call order, for comparing with a list such as "receipt", "kitchen". PDF
    // renders are not among them.
    QStringList kinds() const
    {
        QStringList out;
        for (const Call &c : calls)
            out.append(c.what);
        return out;
    }

private:
    QCoro::Task<void> pause()
    {
        if (delayMs > 0)
            co_await sleepFor(std::chrono::milliseconds(delayMs));
    }
};

// Three seconds apiece, nine together, against the ten seconds TearDown waits for work to end.
constexpr ApiTimeouts kFastTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(3000),
                                    std::chrono::milliseconds(3000)};

// Sets the process-wide language for one scope.
class LanguageScope
{
public:
    // The current language is saved before the body replaces it, so nested scopes must end in
    // reverse order.
    explicit LanguageScope(const QString &code) : _saved(globalLocalizations)
    {
        globalLocalizations = &lookupAppLocalizations(code);
    }
    ~LanguageScope() { globalLocalizations = _saved; }

private:
    const AppLocalizations *_saved;
};

// The order of the members matters: prefs needs prefsDir, tokens needs secure and prefs, and store
// needs dataDir. They are destroyed in reverse, so pos goes before the parts it uses.
class PosControllerTest : public ::testing::Test
{
protected:
    TestBackOffice office{TestBackOffice::Seed::Demo};
    QTemporaryDir prefsDir;
    Preferences prefs{prefsDir.filePath(QStringLiteral("preferences.json"))};
    FakeSecureStorage secure;
    TokenStore tokens{secure, prefs};
    ApiTimeouts apiTimeouts = kFastTimeouts; // a fixture's constructor may give the client others
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<CatalogService> catalog;
    std::unique_ptr<SalesService> sales;
    std::unique_ptr<ShiftService> shifts;
    QTemporaryDir dataDir;
    LocalStore store{QStringLiteral("u1"), dataDir.path()};
    FakeConnectivityService watcher;
    std::unique_ptr<Connectivity2> connectivity;
    RecordingPrinter printer;
    FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC)};
    // Goes on counting when a test makes a second controller, so ids do not repeat within a test.
    int uuidCounter = 0;
    std::shared_ptr<PosController> pos;

    void SetUp() override
    {
        // An office that fails to start ends SetUp here with pos still null, which is why TearDown
        // checks it.
        ASSERT_TRUE(office.start());
        // The token store starts empty, so requests have to be accepted without a sign-in.
        office.setAuthRequired(false);
        api = std::make_unique<ApiClient>(tokens, office.baseUrl(), apiTimeouts);
        catalog = std::make_unique<CatalogService>(*api);
        sales = std::make_unique<SalesService>(*api);
        shifts = std::make_unique<ShiftService>(*api);
        connectivity = std::make_unique<Connectivity2>(&watcher);
        makeController();
    }

    void TearDown() override
    {
        // use_count() falls to 1 when pos is the last holder, meaning that no coroutine still
        // keeps the controller alive.
        if (pos) {
            pos->dispose();
            // Detached work (prefetch, syncs, prints) holds the controller: let it end before the parts go.
            EXPECT_TRUE(waitUntil([&] { return pos.use_count() == 1; }, 10000));
            pos.reset();
        }
    }

    // printing: what the controller prints through; the recording printer when none.
    void makeController(std::chrono::milliseconds period = std::chrono::hours(1), PosPrinting *printing = nullptr)
    {
        // A repeated call stands for a restart of the app: the old controller has to finish first,
        // or two of them would work on the same store and office.
        if (pos) {
            pos->dispose();
            EXPECT_TRUE(waitUntil([&] { return pos.use_count() == 1; }, 10000));
        }
        PosController::Options o;
        // The default of one hour keeps the timer from firing during a test; a test of the timer
        // passes a few milliseconds.
        o.timerPeriod = period;
        o.clock = &clock;
        // Predictable ids in UUID form: the counter fills the last twelve digits, so the first
        // ends in 000000000001.
        o.uuid = [this] {
            return QStringLiteral("00000000-0000-4000-8000-%1").arg(++uuidCounter, 12, 10, QLatin1Char('0'));
        };
        // A printer passed in has to outlive pos, which normally lives until TearDown, after the
        // locals of the test body are gone.
        PosPrinting *through = printing ? printing : &printer;
        pos = PosController::create({catalog.get(), connectivity.get(), through, sales.get(), shifts.get(), &store}, o);
    }

    // The prefix is the user id given to store, followed by two underscores.
    QString filePath(const QString &name) { return dataDir.path() + QStringLiteral("/u1__") + name; }
    // A file that is missing, unreadable or not a JSON object gives an empty object; fileExists
    // tells a missing one apart.
    QJsonObject readFile(const QString &name)
    {
        QFile f(filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    bool fileExists(const QString &name) { return QFile::exists(filePath(name)); }

    // Only builds the sale; enqueueAll stores it. An empty payload is replaced by a cash sale
    // whose clientRef is the same id, and createdAt follows the test's clock.
    PendingSale queued(const QString &id, const QJsonObject &payload = {}, int attempts = 0,
                       std::optional<QString> shiftId = {})
    {
        PendingSale p;
        p.id = id;
        p.createdAt = clock.now();
        p.payload = payload.isEmpty() ? cashPayload(id) : payload;
        p.totalAmount = 10;
        p.attempts = attempts;
        p.shiftId = shiftId;
        return p;
    }
    // One item at 10 with 15 per cent tax comes to 11.5, which is the amount paid.
    QJsonObject cashPayload(const QString &id, const QString &warehouse = QStringLiteral("wh-main")) const
    {
        const QString productId = firstProductId();
        return QJsonObject{
            {QStringLiteral("clientRef"), id},
            {QStringLiteral("warehouseId"), warehouse},
            {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("productId"), productId},
                                                             {QStringLiteral("quantity"), 1},
                                                             {QStringLiteral("unitPrice"), 10},
                                                             {QStringLiteral("discountAmount"), 0},
                                                             {QStringLiteral("notes"), QJsonValue::Null}}}},
            {QStringLiteral("taxRate"), 15},
            {QStringLiteral("discountAmount"), 0},
            {QStringLiteral("paidAmount"), 11.5}};
    }
    // Takes the id from the office's own data, so a sale names a product the office knows. The
    // collection must not be empty.
    QString firstProductId() const
    {
        return office.collection(TestBackOffice::kProducts).first().toObject().value(QStringLiteral("id")).toString();
    }
    // Each sale is stored before the next one starts, so they are enqueued in list order.
    void enqueueAll(const QList<PendingSale> &list)
    {
        for (const PendingSale &p : list)
            await(store.enqueue(p));
    }
    // Reads the queue from the store rather than from the controller, so it shows what was kept.
    QStringList queueIds()
    {
        QStringList ids;
        for (const PendingSale &p : await(store.loadQueue()))
            ids.append(p.id);
        return ids;
    }
    // Sizes of the "sales" arrays of every /sales/sync request so far.
    QList<int> syncBatchSizes() const
    {
        // One entry per request: 70 sales sent as 50 and 20 give 50, 20. A body without a "sales"
        // array counts as 0.
        QList<int> sizes;
        for (const LoggedRequest &r : office.requests("POST", QStringLiteral("/sales/sync")))
            sizes.append(int(r.json().object().value(QStringLiteral("sales")).toArray().size()));
        return sizes;
    }
};

} // namespace tamrik::test
