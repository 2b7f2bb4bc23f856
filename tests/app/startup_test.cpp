/*
 * Tests the program's start from the engine's argument list to the signed-in page. The plain start
 * tests register a secure store or leave it out, run the entry through start, and look at the root
 * widget and the captured log. The fixture tests run the same entry against a test back office,
 * sign in and out, and add the runner's print channel and window plugin where a sale needs them.
 * Plugins must be registered before the entry runs, and the fake stores are declared before the
 * engine so that they outlive it.
 */
#include "backoffice/test_back_office.h"
#include "components/page_stack.h"
#include "core/detached_task.h"
#include "core/preferences.h"
#include "engine/engine.h"
#include "engine/plugin_names.h"
#include "engine/secure_storage.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "printing/printer_manager.h"
#include "printing/template_cache.h"
#include "runner/raw_print_channel.h"
#include "screens/cashier/login_screen.h"
#include "screens/cashier/pos_screen.h"
#include "startup/app_main.h"
#include "startup/multi_window_args.h"
#include "startup/preload.h"
#include "startup/startup_error_app.h"
#include "startup/tamrik_pos_app.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"
#include "support/async.h"
#include "support/fake_pdf_printing.h"
#include "support/fake_secure_storage.h"
#include "support/log_capture.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <coroutine>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace std::chrono_literals;
using test::await;

namespace {

// A secure store that never answers until released (or destroyed).
class HangingStorage : public SecureStorage
{
public:
    // Releasing here lets suspended reads run to their end, so that their coroutine frames are not
    // left behind.
    ~HangingStorage() override { release(); }
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        if (!released)
            co_await Hold{this};
        ++finishedReads;
        co_return std::nullopt;
    }
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return false; }
    void release()
    {
        // The flag is set before anything is resumed, so a read started by a resumed coroutine
        // finishes at once and does not wait again.
        released = true;
        // The list is moved out first, because resumed code may reach this object again while the
        // loop runs.
        auto waiting = std::move(_waiting);
        // Each resume runs the read on the caller's stack, so finishedReads is already up to date
        // when release returns.
        for (auto handle : waiting)
            handle.resume();
    }
    int finishedReads = 0;
    bool released = false;

private:
    // The awaiter that parks a read: it is never ready, so it always suspends and leaves its
    // handle in the list that release empties.
    struct Hold {
        HangingStorage *storage;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { storage->_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    std::vector<std::coroutine_handle<>> _waiting;
};

// Runs the entry and returns the root it handed over, or null when it handed none.
QWidget *start(Engine &engine, std::chrono::milliseconds deadline = 2s)
{
    QSignalSpy started(&engine, &Engine::appStarted);
    StartupOptions options;
    options.deadline = deadline;
    await(tamrik::main(engine, options));
    // The root comes back as a plain pointer, and a test that expects one takes it into a
    // unique_ptr.
    return engine.rootView();
}

// Plays a load that takes the given delay. The flag is written only after the sleep, so it tells
// whether the load really came to its end, and the bool behind the pointer must live that long.
QCoro::Task<int> after(std::chrono::milliseconds delay, int value, bool *finished = nullptr)
{
    co_await sleepFor(delay);
    if (finished)
        *finished = true;
    co_return value;
}

// Plays a load that fails: the exception is thrown inside the coroutine after the sleep and
// reaches whoever awaits it.
QCoro::Task<void> failingAfter(std::chrono::milliseconds delay)
{
    co_await sleepFor(delay);
    throw std::runtime_error("load broke");
}

} // namespace

TEST(MultiWindowArgs, ParsesWindowIdAndObjectArguments)
{
    struct Case {
        QStringList arguments;
        std::optional<qint64> windowId; // none: no window starts
        QJsonObject args;
        bool logs;
    };
    // A bad window number starts nothing and logs a line. Bad JSON such as {bad still starts
    // window 7, with empty arguments and a line, while valid JSON that is no object, such as
    // [1,2], gives empty arguments silently. The seed in the third row is itself JSON text and
    // must stay a string, not become a nested object.
    const std::vector<Case> cases = {
        {{"multi_window", "3", ""}, 3, {}, false},
        {{"multi_window", "3"}, 3, {}, false},
        {{"multi_window", "7", R"({"seed":"{\"phase\":\"idle\"}"})"}, 7, {{"seed", R"({"phase":"idle"})"}}, false},
        {{"multi_window", "7", "[1,2]"}, 7, {}, false},
        {{"multi_window", "7", "5"}, 7, {}, false},
        {{"multi_window", "7", "{bad"}, 7, {}, true},
        {{"multi_window", "abc"}, std::nullopt, {}, true},
        {{"multi_window", ""}, std::nullopt, {}, true},
        {{"multi_window"}, std::nullopt, {}, true},
    };
    for (const Case &c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        // Made anew for each case, so the line count below belongs to this case alone.
        test::LogCapture log;
        const auto start = parseMultiWindowArgs(c.arguments);
        // An assertion and not an expectation, since the next block reads the expected number
        // whenever a start was returned.
        ASSERT_EQ(start.has_value(), c.windowId.has_value()) << label;
        if (start) {
            EXPECT_EQ(start->windowId, *c.windowId) << label;
            EXPECT_EQ(start->args, c.args) << label;
        }
        ASSERT_EQ(log.lines().size(), c.logs ? 1 : 0) << label;
        if (c.logs) {
            // Only the beginning is compared, up to the colon after the arguments; for the bad
            // JSON row it holds ([multi_window, 7, {bad]). The reason that follows is left open.
            EXPECT_TRUE(log.lines()[0].startsWith(
                QStringLiteral("[main] bad multi_window args ([%1]): ").arg(c.arguments.join(", "))))
                << log.lines()[0].toStdString();
        }
    }
    // The first argument must match exactly, including its case, and an empty list is a normal
    // start.
    EXPECT_FALSE(isMultiWindowStart({}));
    EXPECT_FALSE(isMultiWindowStart({"Multi_Window", "3"}));
    EXPECT_TRUE(isMultiWindowStart({"multi_window"}));
}

// Goes through the whole entry and not just the parser: a bad window number must leave the engine
// without any root, not even the error screen.
TEST(Startup, BadMultiWindowArgumentsStartNothing)
{
    test::LogCapture log;
    Engine engine({"multi_window", "abc"});
    EXPECT_EQ(start(engine), nullptr);
    EXPECT_TRUE(log.contains("[main] bad multi_window args ([multi_window, abc]): "));
}

TEST(Startup, MultiWindowStartsTheDisplayWindowWithItsArguments)
{
    Engine engine({"multi_window", "4", R"({"seed":"x"})"});
    std::unique_ptr<QWidget> root(start(engine));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), "CustomerDisplayApp");
    // The number and the JSON object from the command line must both arrive at the root, which
    // offers them as properties.
    EXPECT_EQ(root->property("windowId").toLongLong(), 4);
    EXPECT_EQ(root->property("args").toMap().value("seed").toString(), "x");
}

TEST(Startup, HangingSecureStoreEndsOnTheArabicErrorRootAtTheDeadline)
{
    HangingStorage storage;
    Engine engine({});
    engine.plugins().registerPlugin("secure_storage", &storage);
    test::LogCapture log;
    // The store never answers by itself, so only the 50 ms deadline can end this start.
    std::unique_ptr<QWidget> root(start(engine, 50ms));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(qobject_cast<StartupErrorApp *>(root.get()), nullptr);
    ASSERT_EQ(log.lines().filter("[main] fatal startup error: ").size(), 1);
    EXPECT_TRUE(log.lines().filter("[main] fatal startup error: ").first().contains("did not finish within 50 ms"));
    storage.release(); // the late load finishes on objects that were kept
    // The start may read more than one key, so at least one finished read is enough.
    EXPECT_GE(storage.finishedReads, 1);
}

TEST(Startup, NormalStartShowsTheRootWithSplashThenTheLoginScreen)
{
    test::FakeSecureStorage storage;
    // A first argument that differs only in case is a normal start.
    Engine engine({"Multi_Window", "1"});
    engine.plugins().registerPlugin("secure_storage", &storage);
    std::unique_ptr<QWidget> root(start(engine));
    auto *app = qobject_cast<TamrikPosApp *>(root.get());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->windowTitle(), "تمريك — الكاشير");
    // Before anyone signs in the store works under the shared scope; after a sign-in it is the
    // cashier's id.
    EXPECT_EQ(app->objects().store->scope(), "shared");
    EXPECT_EQ(globalTemplateCache, app->objects().templates.get());
    EXPECT_FALSE(app->splashDone());
    // className returns a plain character pointer, and the QByteArray makes this a comparison of
    // text and not of addresses.
    EXPECT_EQ(app->currentPage()->metaObject()->className(), QByteArray("tamrik::SplashScreen"));
    // Called directly, so the test moves past the splash without waiting for it.
    app->finishSplash();
    ASSERT_EQ(app->currentPage(), app->signedInSwitch());
    EXPECT_EQ(app->signedInSwitch()->currentWidget(), static_cast<QWidget *>(app->signedInSwitch()->loginScreen()));
    app->finishSplash(); // once only
    EXPECT_TRUE(app->splashDone());
    await(app->objects().templates->sync()); // joins the start-up's, which meets a closed port
}

TEST(Startup, WithoutASecureStoreTheStartFails)
{
    Engine engine({});
    test::LogCapture log;
    std::unique_ptr<QWidget> root(start(engine));
    EXPECT_NE(qobject_cast<StartupErrorApp *>(root.get()), nullptr);
    // The missing plugin must be reported by its own message, exactly once, and not as a run-out
    // deadline.
    EXPECT_EQ(log.lines().filter("[main] fatal startup error: no secure storage plugin registered").size(), 1);
}

namespace {

// The signed-in page of these tests: records the scope it was made with.
struct ScopePage : QWidget {
    explicit ScopePage(PosScope s) : scope(s) { setObjectName("scopePage"); }
    PosScope scope;
};

// Starts the whole program against a back office with demo data and leaves it on the login form.
// The office, the store and the PDF fake are declared before the engine and the root, so they are
// destroyed after them. A test that signs in must note its controller, because TearDown waits for
// the noted ones to go.
class SignInFlow : public ::testing::Test
{
protected:
    TestBackOffice office{TestBackOffice::Seed::Demo};
    test::FakeSecureStorage storage;
    test::FakePdfPrinting pdfPrinting;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QWidget> root;
    TamrikPosApp *app = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(office.start());
        // The office must have started before its address is asked for, and the variable is set
        // before the entry runs.
        qputenv("TAMRIK_API_BASE_URL", office.baseUrl().toUtf8());
        engine = std::make_unique<Engine>(QStringList{});
        engine->plugins().registerPlugin("secure_storage", &storage);
        engine->plugins().registerPlugin("pdf_printing", &pdfPrinting);
        prepare(*engine);
        StartupOptions options;
        // The small page stands in for the selling screen unless a derived fixture has set the
        // flag before this runs.
        if (!realSellingScreen)
            options.sellingPage = [](PosScope scope) -> QWidget * { return new ScopePage(scope); };
        await(tamrik::main(*engine, options));
        root.reset(engine->rootView());
        app = qobject_cast<TamrikPosApp *>(root.get());
        ASSERT_NE(app, nullptr);
        app->finishSplash();
    }
    void TearDown() override
    {
        // The controllers' work ends before the client that runs it goes: each one signed out and let go
        // (a signed-out one stops its start-up short), and then quiet.
        if (app->objects().auth->isLoggedIn())
            await(app->objects().auth->logout());
        // A weak pointer expires when the last owner lets go, which may be later than the
        // sign-out. With no sign-in noted the list is empty and the condition holds at once.
        ASSERT_TRUE(test::waitUntil(
            [&] { return std::all_of(controllers.cbegin(), controllers.cend(), [](auto &c) { return c.expired(); }); },
            20000))
            << "every controller let go";
        // Starting at -1 gives at least one round. If 12 requests were counted and 13 are there
        // 300 ms later, it goes round again, until one pause brings no new request.
        for (qsizetype seen = -1; seen != office.requests().size();) {
            seen = office.requests().size();
            QTest::qWait(300);
        }
        root.reset();
        // Later tests in this process must not call the office of this one, which ends with the
        // fixture.
        qputenv("TAMRIK_API_BASE_URL", "http://127.0.0.1:9/api/v1");
    }
    // What the runner adds to the main engine before the entry runs.
    virtual void prepare(Engine &) {}
    SignedInSwitch *signedIn() const { return app->signedInSwitch(); }
    ScopePage *page() const
    {
        // Null while nobody is signed in, and also when the first page is another type, as with
        // the real selling screen.
        return signedIn()->signedInPages() ? dynamic_cast<ScopePage *>(signedIn()->signedInPages()->widget(0))
                                           : nullptr;
    }
    bool realSellingScreen = false;
    std::vector<std::weak_ptr<PosController>> controllers; // one per sign-in
    // Must be called while signed in, as there is no controller afterwards. The pointer is weak so
    // that the note itself does not keep the controller alive.
    void noteController() { controllers.push_back(signedIn()->controller()->weak_from_this()); }
    void signIn()
    {
        // A failed assertion leaves only signIn and not the calling test, so a test has to check
        // the page or controller before it relies on it.
        ASSERT_TRUE(await(app->objects().auth->login("cashier@tamrik.test", "cashier123", false)));
        noteController();
    }
    int catalogRequests() const { return office.requestCount("GET", "/products"); }
};

} // namespace

TEST_F(SignInFlow, EachSignInGetsAFreshControllerScopedToTheCashier)
{
    EXPECT_EQ(signedIn()->currentWidget(), static_cast<QWidget *>(signedIn()->loginScreen()));
    EXPECT_EQ(signedIn()->controller(), nullptr);

    signIn();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(signedIn()->currentWidget(), static_cast<QWidget *>(signedIn()->signedInPages()));
    const QString userId = app->objects().auth->user()->id;
    EXPECT_EQ(app->objects().store->scope(), userId);
    PosController *first = signedIn()->controller();
    // The page must hold the very objects of the application, so addresses are compared and not
    // contents.
    EXPECT_EQ(page()->scope.controller, first);
    EXPECT_EQ(page()->scope.auth, app->objects().auth.get());
    EXPECT_EQ(page()->scope.printers, app->objects().printer.get());
    EXPECT_EQ(page()->scope.pdfPrinting, &pdfPrinting);
    // init ran: the catalog is fetched and saved under the cashier's scope.
    ASSERT_TRUE(test::waitUntil([&] { return bool(first->catalogLoaded()); }, 20000)) << "first->catalogLoaded()";
    ASSERT_TRUE(
        test::waitUntil([&] { return bool(QFile::exists(app->objects().store->filePath("catalog.json"))); }, 20000))
        << "QFile::exists(app->objects().store->filePath('catalog.json'))";
    // The cashier's id is part of the file name: for an id of 7 the path ends in /7__catalog.json,
    // which keeps cashiers apart.
    EXPECT_TRUE(app->objects().store->filePath("catalog.json").endsWith("/" + userId + "__catalog.json"));
    ASSERT_TRUE(
        test::waitUntil([&] { return bool(QFile::exists(app->objects().store->filePath("stock.json"))); }, 20000))
        << "QFile::exists(app->objects().store->filePath('stock.json'))";
    // The count at this point is the base for the check after the second sign-in.
    const int fetchedOnce = catalogRequests();

    emit app->objects().auth->changed(); // a notification for the same cashier keeps the controller
    EXPECT_EQ(signedIn()->controller(), first);

    await(app->objects().auth->logout());
    EXPECT_EQ(signedIn()->currentWidget(), static_cast<QWidget *>(signedIn()->loginScreen()));
    EXPECT_EQ(signedIn()->controller(), nullptr);

    signIn();
    ASSERT_NE(signedIn()->controller(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bool(signedIn()->controller()->catalogLoaded()); }, 20000))
        << "signedIn()->controller()->catalogLoaded()";
    // A higher count at the back office shows that the second controller fetched for itself.
    // Comparing the two pointers would prove nothing, since a new controller may get the address
    // of the freed one.
    ASSERT_TRUE(test::waitUntil([&] { return bool(catalogRequests() > fetchedOnce); }, 20000))
        << "catalogRequests() > fetchedOnce";
}

class SignInToSelling : public SignInFlow
{
protected:
    void SetUp() override
    {
        // The flag comes first, because the base SetUp reads it when it chooses the selling page.
        realSellingScreen = true;
        SignInFlow::SetUp();
    }
};

TEST_F(SignInToSelling, TheProgramShowsTheSellingScreenAfterSignIn)
{
    signIn();
    ASSERT_NE(signedIn()->signedInPages(), nullptr);
    auto *screen = qobject_cast<PosScreen *>(signedIn()->signedInPages()->widget(0));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bool(signedIn()->controller()->catalogLoaded()); }, 20000))
        << "signedIn()->controller()->catalogLoaded()";
}

TEST_F(SignInFlow, ARefusedTokenRefreshSignsTheCashierOut)
{
    signIn();
    ASSERT_NE(signedIn()->controller(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bool(signedIn()->controller()->catalogLoaded()); }, 20000))
        << "signedIn()->controller()->catalogLoaded()";
    // Calling an empty std::function would throw, so the test first makes sure that the
    // application has set the handler.
    ASSERT_TRUE(app->objects().api->onUnauthorized);
    app->objects().api->onUnauthorized();
    // Checked straight after the call, without waiting: the sign-out has to be done when the
    // handler returns.
    EXPECT_FALSE(app->objects().auth->isLoggedIn());
    EXPECT_EQ(signedIn()->currentWidget(), static_cast<QWidget *>(signedIn()->loginScreen()));
    EXPECT_EQ(signedIn()->controller(), nullptr);
}

// Whatever the last cashier typed, and however the sign-out came, the next person finds an empty form
// with the password hidden.
TEST_F(SignInFlow, EverySignOutShowsAFreshEmptyLoginFormWithThePasswordHidden)
{
    root->resize(1280, 720);
    root->show();
    root->activateWindow();
    // Typed keys and clicks depend on focus, which needs the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    // Both ways run in the same window one after the other, so the second round types into the
    // form that the first sign-out left.
    const std::vector<std::pair<const char *, std::function<void()>>> signOuts = {
        {"the cashier signs out", [&] { await(app->objects().auth->logout()); }},
        {"a refused token refresh", [&] { app->objects().api->onUnauthorized(); }},
    };
    for (const auto &[how, signOut] : signOuts) {
        // Looked up again in each round, as the form of the round before has been replaced.
        LoginScreen *login = signedIn()->loginScreen();
        ASSERT_NE(login, nullptr) << how;
        auto *identifier = login->findChild<QLineEdit *>("loginIdentifier");
        auto *password = login->findChild<QLineEdit *>("loginPassword");
        test::clickWidget(identifier);
        QTest::keyClicks(identifier, "cashier@tamrik.test");
        test::clickWidget(password);
        QTest::keyClicks(password, "cashier123");
        // The eye shows the password in clear text.
        auto *eye = login->findChild<QAction *>("loginObscure");
        // The line edit makes the button for its action itself, so it is found by the action it
        // carries.
        for (auto *button : password->findChildren<QToolButton *>())
            if (button->defaultAction() == eye)
                test::clickWidget(button);
        ASSERT_EQ(password->echoMode(), QLineEdit::Normal) << how;
        QTest::keyClick(password, Qt::Key_Return);
        // The controller is null until the login has been answered, so it is tested before the
        // catalog is asked about.
        ASSERT_TRUE(
            test::waitUntil([&] { return signedIn()->controller() && signedIn()->controller()->catalogLoaded(); },
                            test::kSlowMachineMs))
            << how;
        noteController();

        signOut();
        ASSERT_FALSE(app->objects().auth->isLoggedIn()) << how;
        // Widgets given to deleteLater stay until this event is delivered; without it the old form
        // could still be counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginScreen *fresh = signedIn()->loginScreen();
        ASSERT_NE(fresh, nullptr) << how;
        EXPECT_EQ(signedIn()->currentWidget(), static_cast<QWidget *>(fresh)) << how;
        EXPECT_EQ(fresh->findChild<QLineEdit *>("loginIdentifier")->text(), QString()) << how;
        EXPECT_EQ(fresh->findChild<QLineEdit *>("loginPassword")->text(), QString()) << how;
        EXPECT_EQ(fresh->findChild<QLineEdit *>("loginPassword")->echoMode(), QLineEdit::Password) << how;
        EXPECT_TRUE(fresh->findChild<QCheckBox *>("loginRemember")->isChecked()) << how;
        // isVisibleTo asks whether the label would show inside the form, whatever the state of the
        // windows around it.
        EXPECT_FALSE(fresh->findChild<QLabel *>("loginIdentifierError")->isVisibleTo(fresh)) << how;
        // No earlier form is left anywhere in the window either.
        EXPECT_EQ(root->findChildren<LoginScreen *>().size(), 1) << how;
    }
}

namespace {

// The runner's side around a sale: its raw-printing channel on the main engine, spooling into a folder, and
// the real secondary-window plugin, which starts the entry once more for the customer display.
class SaleBesideCustomerDisplay : public SignInFlow
{
protected:
    QTemporaryDir spool;
    // For each display window the plugin calls back with a second engine, and the entry runs on it
    // detached, beside the main one.
    WidgetWindowService windows{[](Engine *display) {
        startDetached(tamrik::main(*display));
        return 0;
    }};
    std::unique_ptr<RawPrintChannel> printChannel;

    void SetUp() override
    {
        ASSERT_TRUE(spool.isValid());
        // Set before the base SetUp, which creates the print channel through prepare.
        qputenv("TAMRIK_RAW_SPOOL_DIR", spool.path().toUtf8());
        SignInFlow::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, so the variable stays set until the controllers' work has ended.
        SignInFlow::TearDown();
        qunsetenv("TAMRIK_RAW_SPOOL_DIR");
    }
    void prepare(Engine &main) override
    {
        main.plugins().registerPlugin(PluginNames::windows, &windows);
        // The channel is bound to the messenger of the main engine only; the display's engine gets
        // none here. Being a member of the derived fixture, it is destroyed before that engine.
        printChannel = std::make_unique<RawPrintChannel>(main.messenger());
    }
    // What the printer settings page does on save: the manager makes its backends anew.
    void savePrinterSettings()
    {
        PrinterSettings settings = app->objects().printer->settings();
        settings.format = PrintFormat::thermal;
        settings.backend = PrinterBackend::system;
        await(app->objects().printer->update(settings));
    }
    bool sell()
    {
        CartState cart;
        cart.addManual("x", 10);
        CheckoutResult sale = await(signedIn()->controller()->checkout(cart, {}));
        // An expectation, because an assertion cannot be used in a function that returns a value.
        // A successful sale says nothing about the paper: the result of the print job is returned
        // separately.
        EXPECT_TRUE(sale.success);
        return await(sale.printJob.result());
    }
    qsizetype jobs() const { return QDir(spool.path()).entryList(QDir::Files).size(); }
};

} // namespace

TEST_F(SaleBesideCustomerDisplay, ReceiptsReachTheRunnersPrinterWhileAndAfterTheDisplayIsOpen)
{
    signIn();
    ASSERT_TRUE(test::waitUntil([&] { return bool(signedIn()->controller()->catalogLoaded()); }, 20000))
        << "signedIn()->controller()->catalogLoaded()";

    const qint64 display = await(windows.createWindow("{}"));
    await(windows.show(display));
    ASSERT_NE(windows.window(display), nullptr);
    // Saved while the display is open, so the new backends are made with two engines alive, and
    // the receipt must still reach the main engine's channel.
    savePrinterSettings();
    EXPECT_TRUE(sell());
    EXPECT_EQ(jobs(), 1);

    // The guarded pointer turns null when the widget is deleted, which shows that the window is
    // gone and not merely hidden.
    QPointer<QWidget> displayWindow = windows.window(display);
    await(windows.close(display));
    ASSERT_TRUE(test::waitUntil([&] { return displayWindow.isNull(); }, 5000)) << "the display window is gone";
    savePrinterSettings();
    EXPECT_TRUE(sell());
    // The folder is not emptied between the sales, so the second receipt makes two files.
    EXPECT_EQ(jobs(), 2);
}

TEST(Preload, WaitsForEveryLoadBeforeFailingAndTimesOutOnAHang)
{
    bool slowFinished = false;
    // The first load fails at once and the second needs 30 ms; the error may come out only after
    // both, well inside the 2 s limit.
    EXPECT_THROW(await(loadAllWithin(2s, failingAfter(0ms), after(30ms, 1, &slowFinished))), std::runtime_error);
    EXPECT_TRUE(slowFinished) << "a failed load fails the start only after all have finished";

    // The second load ends 20 ms before the first, yet the results keep the order of the
    // arguments.
    const auto [a, b] = await(loadAllWithin(2s, after(20ms, 1), after(0ms, 2)));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    bool hangFinished = false;
    // The limit of 40 ms passes long before the slow load's 400 ms, and the flag must still be
    // false when the timeout arrives.
    EXPECT_THROW(await(loadAllWithin(40ms, after(0ms, 1), after(400ms, 2, &hangFinished))), StartupTimeout);
    EXPECT_FALSE(hangFinished);
    // Let the slow load end so that its frame is freed.
    await(sleepFor(450ms));
    // The timeout does not cancel the load: 40 ms and another 450 ms take the test past its 400
    // ms, and it has finished by itself.
    EXPECT_TRUE(hangFinished);
}

TEST(StartupErrorApp, FixedArabicRightToLeftWithoutControls)
{
    StartupErrorApp screen;
    EXPECT_EQ(screen.layoutDirection(), Qt::RightToLeft);
    QStringList texts;
    // Labels without text are passed over, among them the one that carries the icon, so the list
    // holds just the title and the advice.
    for (QLabel *label : screen.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    EXPECT_EQ(texts,
              QStringList({"تعذّر بدء التطبيق", "الرجاء إغلاق التطبيق وإعادة فتحه. إذا تكرّر الأمر، أعد تشغيل الجهاز."}));
    EXPECT_TRUE(screen.findChild<QLabel *>("startupErrorTitle")->font().bold());
    EXPECT_FALSE(screen.findChild<QLabel *>("startupErrorIcon")->pixmap().isNull());
    // The screen offers nothing to press or fill in, as its text tells the user to close the
    // program and open it again.
    EXPECT_TRUE(screen.findChildren<QAbstractButton *>().isEmpty());
    EXPECT_TRUE(screen.findChildren<QLineEdit *>().isEmpty());
}

namespace {
// Records what the global texts said when it was told the language changed.
class LanguageProbe : public QWidget
{
public:
    using QWidget::QWidget;
    QList<bool> englishAtChange;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            englishAtChange.append(globalIsEnglish());
        QWidget::changeEvent(event);
    }
};
} // namespace

TEST(TamrikPosApp, FollowsTheLanguageControllerBeforePagesRelabel)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("preferences.json"));
    AppObjects objects;
    objects.locale = std::make_unique<LocaleController>(prefs, "ar");
    // The plain pointer is taken before the objects are moved into the application; moving a
    // unique_ptr leaves the controller at its address.
    LocaleController *locale = objects.locale.get();
    TamrikPosApp app(std::move(objects));
    EXPECT_EQ(app.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(globalIsEnglish());
    ASSERT_NE(globalLocalizations, nullptr);

    // A child of the application, which owns it and passes the language change down to it.
    auto *probe = new LanguageProbe(&app);
    await(locale->toggle());
    EXPECT_TRUE(globalIsEnglish());
    EXPECT_EQ(app.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(&AppLocalizations::of(probe), globalLocalizations);
    ASSERT_FALSE(probe->englishAtChange.isEmpty());
    // The first entry is what the probe read at the moment it was told; false would mean that
    // pages relabel themselves in the old language.
    EXPECT_TRUE(probe->englishAtChange.first());

    await(locale->toggle());
    EXPECT_FALSE(globalIsEnglish());
    EXPECT_EQ(app.layoutDirection(), Qt::RightToLeft);
}

TEST(TamrikPosApp, TextScaleIsLimitedTo1Point2)
{
    const std::vector<std::pair<std::optional<double>, double>> cases = {
        {2.0, 1.2}, {1.2, 1.2}, {0.9, 0.9}, {std::nullopt, 1.0}};
    // A system scale of 2.0 is cut to 1.2, a smaller one such as 0.9 is kept, and no value counts
    // as 1.0.
    for (const auto &[system, shown] : cases)
        EXPECT_DOUBLE_EQ(TamrikPosApp::clampTextScale(system), shown);

    AppObjects objects;
    TamrikPosApp app(std::move(objects));
    const double base = app.font().pointSizeF();
    app.setTextScale(2.0);
    EXPECT_NEAR(app.font().pointSizeF(), base * 1.2, 0.01);
    // Each scale applies to the original size and not to the last one: from 10 points, 2.0 gives
    // 12 and then 0.9 gives 9, not 10.8.
    app.setTextScale(0.9);
    EXPECT_NEAR(app.font().pointSizeF(), base * 0.9, 0.01);
}

TEST(FrameworkErrorHook, QtWarningsBecomeOneLogLine)
{
    Engine engine({"multi_window", "x"}); // installs the hooks, starts nothing
    test::LogCapture log;
    start(engine);
    qWarning("something broke");
    // Filtered by its text, as the bad window arguments of this start have put a line of their own
    // into the log.
    EXPECT_EQ(log.lines().filter("[Qt warning] something broke").size(), 1);
}
