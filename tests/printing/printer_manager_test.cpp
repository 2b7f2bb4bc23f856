/*
 * Exercises PrinterManager with fake backends that log each call and then succeed, fail, throw or
 * wait at a gate the test opens. The fixture's factory builds them, and start() launches a print
 * without waiting for it, so a test can inspect the queue while a job is held. Receipts and
 * kitchen tickets share one chain, whereas A4 jobs and test prints run beside it. Teardown opens
 * the gates and drains the event loop before the fixture goes. The last test uses the real factory
 * to check which backend each setting selects.
 */
#include "printing/printer_manager.h"

#include "core/preferences.h"
#include "printing/a4_printer.h"
#include "printing/ble_thermal_printer.h"
#include "printing/bluetooth_printer.h"
#include "printing/network_printer.h"
#include "printing/print_deadline.h"
#include "printing/terminal_inner_printer.h"
#include "printing/windows_printer.h"

#include "support/async.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace std::chrono_literals;
using tamrik::test::await;

namespace {

// Opened by the test to let a waiting fake backend finish.
class Gate : public QObject
{
    Q_OBJECT
public:
    // Stays true once set. A waiter has to look at it before awaiting opened(), because a signal
    // emitted earlier is not repeated and the wait would not end.
    bool isOpen = false;
    void open()
    {
        if (isOpen)
            return;
        isOpen = true;
        emit opened();
    }
signals:
    // Gate is a Q_OBJECT class inside a .cpp file, so the moc include at the end of the file
    // supplies the body of this signal; without it the test does not link.
    void opened();
};

// One printReceipt call as a fake backend saw it. The list of these is shared by the fakes of a
// test, so its order is the order in which jobs started across both printers.
struct Call {
    QString backend;
    QString invoice;
    bool drawer;
    bool kitchen;
};

// A backend that records what it was asked and answers as told: at once, after its gate opens, or by throwing.
class FakeBackend : public PrinterService
{
public:
    enum Mode { Succeed, Fail, Throw, WaitForGate };
    // The log is borrowed, not owned: it must outlive the fake and any coroutine of it that is
    // still waiting.
    FakeBackend(QString name, QList<Call> *log, Mode mode = Succeed) : name(std::move(name)), log(log), mode(mode) {}

    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override
    {
        // Logged before the mode is looked at, so jobs that throw or hang show up as well.
        log->append({name, data.invoiceNumber, openDrawer, data.isKitchen});
        ++started;
        if (mode == Throw)
            throw std::runtime_error("paper jam");
        if (mode == WaitForGate && !gate.isOpen)
            co_await qCoro(&gate, &Gate::opened);
        // Reached only by a job that neither threw nor is still waiting, so started 1 with
        // finished 0 means a job held at its gate.
        ++finished;
        co_return mode != Fail;
    }

    QString name;
    QList<Call> *log;
    Mode mode;
    Gate gate;
    int started = 0;
    int finished = 0;
};

class FakeA4 : public A4Printer
{
public:
    // hangRender is copied here, so changing the fixture's a4Hangs later does not affect a fake
    // that already exists.
    FakeA4(QList<QString> *titles, bool hangRender)
        : A4Printer(A4Format::simplified, QString()), titles(titles), hang(hangRender)
    {
    }
    QCoro::Task<std::optional<QByteArray>> renderPdf(ReceiptData) override
    {
        if (hang && !gate.isOpen)
            co_await qCoro(&gate, &Gate::opened);
        co_return QByteArray("%PDF-1.4");
    }
    QCoro::Task<bool> layoutPdfDoc(QByteArray pdf, QString title) override
    {
        // Title and document are joined into one string, so a single comparison shows that the
        // rendered bytes reached the layout step: INV-9 gives a title ending in "INV-9|%PDF-1.4".
        titles->append(title + QStringLiteral("|") + QString::fromLatin1(pdf));
        co_return true;
    }
    QList<QString> *titles;
    bool hang;
    Gate gate;
};

ReceiptData receipt(const QString &invoice)
{
    ReceiptData r;
    r.invoiceNumber = invoice;
    return r;
}

// Awaited signals resume on a later turn of the event loop: let every such turn run.
void drainEvents()
{
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
}

// Starts a print and keeps its outcome, so the test can look while it is still running.
struct Pending {
    // Empty while the print is running, then true or false. Tests rely on the difference between
    // empty and false.
    std::optional<bool> result;
};
// Both parameters are taken by value, so the coroutine frame holds the task and a share of the
// Pending after start() has returned.
QCoro::Task<> keep(QCoro::Task<bool> task, std::shared_ptr<Pending> into)
{
    into->result = co_await task;
}
// QCoro tasks run at once up to their first suspension, so a print that has nothing to wait for
// has its result before this returns. The task returned by keep() is dropped, which does not stop
// the coroutine.
std::shared_ptr<Pending> start(QCoro::Task<bool> task)
{
    auto pending = std::make_shared<Pending>();
    keep(std::move(task), pending);
    return pending;
}

class PrinterManagerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir because its path is taken from dir during construction.
    Preferences store{dir.filePath(QStringLiteral("preferences.json"))};
    QList<Call> calls;
    // Thermal fakes in the order the factory made them: with a thermal main printer, index 0 is
    // the main one and index 1 the kitchen one. A4 fakes are not added, so with an A4 main printer
    // index 0 is the kitchen.
    QList<std::shared_ptr<FakeBackend>> made;
    // Read when the factory runs. Setting it changes the backends made afterwards and leaves
    // existing ones as they were.
    FakeBackend::Mode nextMode = FakeBackend::Succeed;
    QList<QString> a4Titles;
    bool a4Hangs = false;
    std::shared_ptr<FakeA4> lastA4;
    // Short limits, so that a test can sit through an overrun. A gated job that is meant to
    // succeed must have its gate opened within 150 ms of starting.
    PrintTimeouts timeouts{.chain = 150ms, .standalone = 150ms, .a4Render = 150ms, .a4Layout = 150ms, .test = 150ms};

    // Backends named after their host, so a test can tell which settings made them.
    PrinterManager::BackendFactory factory()
    {
        // Captures the fixture by pointer, so a manager holding this factory must not be used
        // after the fixture is gone.
        return [this](const PrinterSettings &s) -> std::shared_ptr<PrinterService> {
            if (s.format == PrintFormat::a4) {
                lastA4 = std::make_shared<FakeA4>(&a4Titles, a4Hangs);
                return lastA4;
            }
            made.append(std::make_shared<FakeBackend>(s.host, &calls, nextMode));
            return made.back();
        };
    }
    std::unique_ptr<PrinterManager> manager(PrinterSettings s = network(QStringLiteral("main")),
                                            SecondaryPrinterConfig k = kitchenOn(QStringLiteral("kitchen")))
    {
        return std::make_unique<PrinterManager>(s, k, store, factory(), timeouts);
    }
    static PrinterSettings network(const QString &host)
    {
        PrinterSettings s;
        s.backend = PrinterBackend::network;
        s.host = host;
        return s;
    }
    static SecondaryPrinterConfig kitchenOn(const QString &host)
    {
        SecondaryPrinterConfig k;
        k.enabled = true;
        k.host = host;
        return k;
    }
    QCoro::Task<bool> ticket(PrinterManager &m, const QString &invoice)
    {
        // One line with a quantity of 2. The fakes record only the invoice number and the flags,
        // so its contents do not matter to the checks.
        return m.printKitchenTicket(QDateTime::currentDateTime(), invoice, {{QStringLiteral("شاي"), 2, 0, 0, {}, 0}},
                                    QStringLiteral("سفري"), QStringLiteral("تمريك"), std::nullopt);
    }
    void TearDown() override
    {
        // Let every fake that still waits finish, so no coroutine outlives the test.
        for (auto &b : made)
            b->gate.open();
        if (lastA4)
            lastA4->gate.open();
        // Opening a gate only schedules the waiting coroutine; it needs turns of the event loop to
        // run to its end. After that no deadline may still be counting.
        drainEvents();
        EXPECT_EQ(Deadline::running(), 0);
    }
};

TEST_F(PrinterManagerTest, ChainPrintsOneJobAtATimeInOrder)
{
    nextMode = FakeBackend::WaitForGate;
    auto m = manager();
    // The first job reaches its backend inside this call, while the two after it queue behind it.
    // That is why one call is logged before any event is processed.
    auto first = start(m->printReceipt(receipt(QStringLiteral("A")), true));
    auto kitchen = start(ticket(*m, QStringLiteral("A")));
    auto second = start(m->printReceipt(receipt(QStringLiteral("B")), false));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].invoice, QStringLiteral("A"));
    EXPECT_TRUE(calls[0].drawer);

    made[0]->gate.open(); // main printer

    drainEvents();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(first->result, true);
    EXPECT_TRUE(calls[1].kitchen);
    EXPECT_EQ(calls[1].backend, QStringLiteral("kitchen"));
    // Asks whether the optional is filled, not what it holds: the second receipt has not finished
    // yet.
    EXPECT_FALSE(second->result);

    made[1]->gate.open(); // kitchen printer

    drainEvents();
    // The main fake's gate is already open: the second receipt goes straight through.
    EXPECT_EQ(kitchen->result, true);
    EXPECT_EQ(second->result, true);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].invoice, QStringLiteral("B"));
    EXPECT_FALSE(calls[2].drawer);
    EXPECT_EQ(Deadline::running(), 0);
}

TEST_F(PrinterManagerTest, OverrunJobGivesFalseAndTheNextOneStarts)
{
    nextMode = FakeBackend::WaitForGate;
    test::LogCapture log;
    auto m = manager();
    auto stuck = start(m->printReceipt(receipt(QStringLiteral("A")), false));
    auto next = start(ticket(*m, QStringLiteral("A")));
    EXPECT_EQ(calls.size(), 1);
    // The chain limit is 150 ms; the 2000 ms here only bounds the test on a slow machine.
    ASSERT_TRUE(test::waitUntil([&] { return bool(stuck->result.has_value()); }, 2000)) << "stuck->result.has_value()";
    EXPECT_EQ(stuck->result, false);
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT] watchdog/failed: ")));
    // The overrun job was not cancelled; the kitchen ticket started as soon as it overran.
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(made[0]->finished, 0);
    made[1]->gate.open();
    drainEvents();
    EXPECT_EQ(next->result, true);
    // Its late result is dropped.
    made[0]->gate.open();
    // The backend now finishes and returns true, but the caller was already told false and that
    // answer must stand.
    drainEvents();
    EXPECT_EQ(made[0]->finished, 1);
    EXPECT_EQ(stuck->result, false);
}

TEST_F(PrinterManagerTest, FailedJobsGiveFalseAndTheChainGoesOn)
{
    // A backend that throws and one that returns false must look the same to the caller. Only the
    // thrown message appears in the log, which the last check of the loop compares with the mode.
    for (auto mode : {FakeBackend::Throw, FakeBackend::Fail}) {
        calls.clear();
        nextMode = mode;
        test::LogCapture log;
        auto m = manager();
        auto a = start(m->printReceipt(receipt(QStringLiteral("A")), false));
        auto b = start(m->printReceipt(receipt(QStringLiteral("B")), false));
        // Both ran at once, without waiting for any watchdog.
        EXPECT_EQ(a->result, false);
        EXPECT_EQ(b->result, false);
        EXPECT_EQ(calls.size(), 2);
        EXPECT_EQ(log.contains(QStringLiteral("[PRINT] watchdog/failed: paper jam")), mode == FakeBackend::Throw);
    }
}

TEST_F(PrinterManagerTest, SettingsChangeWhileJobsWait)
{
    nextMode = FakeBackend::WaitForGate;
    auto m = manager();
    // Receipt A holds the chain, so B and its ticket are still queued when both printers are
    // replaced below.
    auto blocker = start(m->printReceipt(receipt(QStringLiteral("A")), false));
    auto receiptWaiting = start(m->printReceipt(receipt(QStringLiteral("B")), false));
    auto ticketWaiting = start(ticket(*m, QStringLiteral("B")));
    std::weak_ptr<PrinterService> oldMain = m->primary();

    // Must come before the updates, so the new backends finish without a gate. Only the two
    // original fakes then need opening.
    nextMode = FakeBackend::Succeed;
    await(m->update(network(QStringLiteral("new-main"))));
    await(m->updateKitchen(kitchenOn(QStringLiteral("new-kitchen"))));
    // The replaced main backend is still running its job: it must stay alive.
    EXPECT_FALSE(oldMain.expired());
    made[0]->gate.open();
    drainEvents();
    // The original kitchen backend, still used by the ticket queued before the change.
    made[1]->gate.open();
    drainEvents();
    EXPECT_EQ(blocker->result, true);
    EXPECT_EQ(receiptWaiting->result, true);
    EXPECT_EQ(ticketWaiting->result, true);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].backend, QStringLiteral("new-main")); // a receipt reads primary when it starts
    EXPECT_EQ(calls[2].backend, QStringLiteral("kitchen"));  // a ticket keeps the backend it was asked with
}

TEST_F(PrinterManagerTest, DisabledKitchenGivesFalseAtOnceAndQueuesNothing)
{
    nextMode = FakeBackend::WaitForGate;
    // A default SecondaryPrinterConfig is disabled, so the manager has no kitchen backend and
    // made[0] is the main printer.
    auto m = manager(network(QStringLiteral("main")), SecondaryPrinterConfig());
    EXPECT_FALSE(m->kitchen());
    auto blocker = start(m->printReceipt(receipt(QStringLiteral("A")), false));
    auto t = start(ticket(*m, QStringLiteral("A")));
    // Filled without a turn of the event loop although receipt A holds the chain, which shows that
    // the ticket did not queue.
    EXPECT_EQ(t->result, false);
    EXPECT_EQ(m->chain().waiting(), 0);
    made[0]->gate.open();
    drainEvents();
    EXPECT_EQ(blocker->result, true);
}

TEST_F(PrinterManagerTest, A4ReceiptRunsBesideTheChain)
{
    PrinterSettings a4;
    a4.format = PrintFormat::a4;
    nextMode = FakeBackend::WaitForGate;
    auto m = manager(a4);
    // The ticket goes first and occupies the chain. With an A4 main printer the only thermal fake
    // is the kitchen one, hence made[0] below.
    auto t = start(ticket(*m, QStringLiteral("A")));
    auto r = start(m->printReceipt(receipt(QStringLiteral("A")), true));
    drainEvents();
    EXPECT_EQ(r->result, true); // the kitchen ticket still holds the chain
    EXPECT_EQ(a4Titles, QList<QString>({QStringLiteral("فاتورة A|%PDF-1.4")}));
    EXPECT_FALSE(t->result);
    made[0]->gate.open();
    drainEvents();
    EXPECT_EQ(t->result, true);
}

TEST_F(PrinterManagerTest, A4DispatchRendersThenPrintsAndTimesOutTheRender)
{
    PrinterSettings a4;
    a4.format = PrintFormat::a4;
    auto m = manager(a4);
    EXPECT_TRUE(await(m->printA4Dispatch(receipt(QStringLiteral("INV-9")))));
    EXPECT_EQ(a4Titles, QList<QString>({QStringLiteral("فاتورة INV-9|%PDF-1.4")}));

    // Set before the second manager is built, so that its A4 fake hangs in the render until the
    // 150 ms limit passes.
    a4Hangs = true;
    test::LogCapture log;
    auto hanging = manager(a4);
    EXPECT_FALSE(await(hanging->printA4Dispatch(receipt(QStringLiteral("INV-10")))));
    EXPECT_TRUE(log.contains(QStringLiteral("[A4] render timeout/فشل: ")));
    // Still the one title from INV-9: a render that timed out must not lead to a layout.
    EXPECT_EQ(a4Titles.size(), 1);
}

TEST_F(PrinterManagerTest, A4DispatchOnThermalPrintsThroughTheChainWithoutTheDrawer)
{
    PrinterSettings s = network(QStringLiteral("main"));
    // The drawer is on in the settings, yet a dispatch must reach the backend with the flag off.
    s.openDrawer = true;
    auto m = manager(s);
    EXPECT_TRUE(await(m->printA4Dispatch(receipt(QStringLiteral("A")))));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls[0].drawer);
    EXPECT_TRUE(a4Titles.isEmpty());
}

TEST_F(PrinterManagerTest, TestPrintsUseAFreshBackendOffTheChain)
{
    nextMode = FakeBackend::WaitForGate;
    auto m = manager(network(QStringLiteral("main")), SecondaryPrinterConfig());
    auto blocker = start(m->printReceipt(receipt(QStringLiteral("A")), true));
    // The main fake keeps WaitForGate and goes on holding the chain, so the two samples can
    // succeed only by running outside it.
    nextMode = FakeBackend::Succeed;
    PrinterSettings trial = network(QStringLiteral("trial"));
    // A sample print must leave the drawer shut even when the settings under trial would open it.
    trial.openDrawer = true;
    EXPECT_TRUE(await(m->printSampleWith(trial, receipt(QStringLiteral("T")))));
    SecondaryPrinterConfig disabled; // a disabled kitchen printer can still be tested
    disabled.host = QStringLiteral("trial-kitchen");
    EXPECT_TRUE(await(m->printKitchenSampleWith(disabled, receipt(QStringLiteral("K")))));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].backend, QStringLiteral("trial"));
    EXPECT_FALSE(calls[1].drawer);
    EXPECT_EQ(calls[2].backend, QStringLiteral("trial-kitchen"));
    EXPECT_FALSE(blocker->result);

    test::LogCapture log;
    // Now the sample itself hangs, and the 150 ms test limit has to turn it into false and a log
    // line.
    nextMode = FakeBackend::WaitForGate;
    EXPECT_FALSE(await(m->printKitchenSampleWith(disabled, receipt(QStringLiteral("K2")))));
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT test kitchen] failed: ")));
    nextMode = FakeBackend::Throw;
    EXPECT_FALSE(await(m->printSampleWith(trial, receipt(QStringLiteral("T2")))));
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT test] failed: paper jam")));
}

TEST_F(PrinterManagerTest, UpdateAdoptsSavesAndNotifies)
{
    auto m = manager();
    QSignalSpy changed(m.get(), &ChangeNotifier::changed);
    PrinterSettings s = network(QStringLiteral("10.0.0.7"));
    s.port = 9105;
    await(m->update(s));
    EXPECT_EQ(m->settings(), s);
    EXPECT_EQ(changed.count(), 1);
    // A second Preferences on the same path reads the file again, so the port is proved to be on
    // disk and not just in memory.
    Preferences reread(store.filePath());
    EXPECT_EQ(reread.getInt(QStringLiteral("printer.port")), 9105);

    // A store that cannot be written: the new settings are in use, the failure reaches the caller, no notice.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences broken(dir.filePath(QStringLiteral("blocker/preferences.json")));
    PrinterManager failing(PrinterSettings(), SecondaryPrinterConfig(), broken, factory(), timeouts);
    QSignalSpy failingChanged(&failing, &ChangeNotifier::changed);
    // Gives true only if the save error reaches the caller. A normal return gives false, and an
    // exception of another type passes through.
    auto attempt = [](PrinterManager &pm, SecondaryPrinterConfig k) -> QCoro::Task<bool> {
        try {
            co_await pm.updateKitchen(k);
        } catch (const PrinterSettingsSaveError &) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(await(attempt(failing, kitchenOn(QStringLiteral("k2")))));
    EXPECT_TRUE(failing.kitchenConfig().enabled);
    EXPECT_TRUE(failing.kitchen());
    EXPECT_EQ(failingChanged.count(), 0);
}

TEST_F(PrinterManagerTest, CreateLoadsTheStoreAndTheFactoryPicksTheBackend)
{
    store.setString(QStringLiteral("printer.backend"), QStringLiteral("network"));
    store.setString(QStringLiteral("printer.host"), QStringLiteral("192.168.0.9"));
    store.setBool(QStringLiteral("kitchen.enabled"), true);
    store.setString(QStringLiteral("kitchen.backend"), QStringLiteral("terminal"));
    // No factory is passed, so this builds real backends, and the casts below tell which class was
    // chosen.
    auto m = await(PrinterManager::create(store));
    auto net = std::dynamic_pointer_cast<NetworkPrinter>(m->primary());
    ASSERT_TRUE(net);
    EXPECT_EQ(net->host(), QStringLiteral("192.168.0.9"));
    // Neither the port nor the time-out was stored, so 9100 and 6000 ms are defaults.
    EXPECT_EQ(net->port(), 9100);
    EXPECT_EQ(net->timeout(), 6000ms);
    EXPECT_TRUE(std::dynamic_pointer_cast<TerminalInnerPrinter>(m->kitchen()));
    EXPECT_TRUE(m->isNative());

    PrinterSettings s;
    EXPECT_TRUE(std::dynamic_pointer_cast<WindowsPrinter>(PrinterManager::defaultBackendFor(s)));
    s.backend = PrinterBackend::bluetooth;
    EXPECT_TRUE(std::dynamic_pointer_cast<BluetoothPrinter>(PrinterManager::defaultBackendFor(s)));
    s.backend = PrinterBackend::bluetoothLe;
    s.bleChar = QStringLiteral("c");
    auto ble = std::dynamic_pointer_cast<BleThermalPrinter>(PrinterManager::defaultBackendFor(s));
    ASSERT_TRUE(ble);
    EXPECT_EQ(ble->bleChar(), QStringLiteral("c"));
    // The backend is still bluetoothLe from the step above, so getting an A4Printer shows that the
    // format takes precedence.
    s.format = PrintFormat::a4; // whatever the backend
    s.a4PrinterName = QStringLiteral("HP");
    auto a4 = std::dynamic_pointer_cast<A4Printer>(PrinterManager::defaultBackendFor(s));
    ASSERT_TRUE(a4);
    EXPECT_EQ(a4->printerName(), QStringLiteral("HP"));
}

} // namespace

#include "printer_manager_test.moc"
