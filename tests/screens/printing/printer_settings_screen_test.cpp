/*
 * Drives the printer settings page through its widgets, as a cashier would, and checks what
 * reaches the printer manager, the preferences file and the toasts. The page tests call open(),
 * which builds a manager from the given settings and pushes a new page; click() and type() then
 * find widgets by object name. Edits stay in the page's working copy until Save, which closes the
 * page on success, so the page pointer turning null is the sign of a finished save. Test prints go
 * to a local listener, to a port that cannot be reached, or to a printer that waits on a shared
 * Hold. The sample receipt and kitchen ticket are checked without a page.
 */
#include "screens/printing/printer_settings_screen.h"

#include "components/app_toast.h"
#include "components/page_stack.h"
#include "core/preferences.h"
#include "engine/waits.h"
#include "printing/a4_printer.h"
#include "printing/capture_printer.h"
#include "printing/printer_manager.h"
#include "printing/template_cache.h"
#include "services/zatca.h"
#include "support/accessibility.h"
#include "support/application_direction.h"
#include "support/async.h"
#include "support/contrast.h"
#include "support/fake_pdf_printing.h"
#include "support/log_capture.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/scroll_bar_place.h"
#include "support/ui_helpers.h"
#include "support/wait.h"
#include "theme/app_theme.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// A thermal backend that answers once the test lets it, for a test that prints for a while.
struct Hold {
    // Read again on every turn of the printer's loop, so setting it back to false holds the next
    // print.
    bool released = false;
    // Counts the prints that ran to their end, over all printers that share this Hold.
    int finished = 0;
};

// The state lives in a shared Hold and not in the printer, because the factory makes the printers
// and the test has no other hold on them.
class HeldPrinter : public PrinterService
{
public:
    explicit HeldPrinter(std::shared_ptr<Hold> hold) : _hold(std::move(hold)) {}
    QCoro::Task<bool> printReceipt(ReceiptData, bool) override
    {
        // The coroutine keeps its own pointer. If the printer is destroyed while the print waits,
        // reading the member afterwards would touch a dead object; the local copy lives in the
        // coroutine's frame.
        std::shared_ptr<Hold> hold = _hold;
        // Each wait suspends the coroutine and gives the thread back, so the page still handles
        // clicks while the print is held.
        while (!hold->released)
            co_await sleepFor(std::chrono::milliseconds(10));
        ++hold->finished;
        co_return true;
    }

private:
    std::shared_ptr<Hold> _hold;
};

class PrinterSettingsScreenTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Members are built in order, so the directory above must come first to give the path. A
    // pointer, because the test of a failing save puts other preferences in its place.
    std::unique_ptr<Preferences> prefs =
        std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    FakePdfPrinting pdf;
    // Declared before the window, so it is destroyed after it: the page inside the window is given
    // a plain pointer to this manager.
    std::unique_ptr<PrinterManager> printers;
    std::unique_ptr<QWidget> window;
    PageStack *stack = nullptr;
    // Turns null when the page is deleted, which is how the tests see that it closed.
    QPointer<PrinterSettingsScreen> page;
    ToastDurations savedToast;
    // Read while the fixture is constructed, before SetUp changes the static flag, so TearDown can
    // put the earlier value back.
    bool savedNeedsTemplate = A4Printer::needsTemplate;

    void SetUp() override
    {
        savedToast = toastDurations();
        // A toast lives for 400 ms here, so a test has to look for its text soon after the click
        // that causes it.
        toastDurations() = {.slideMs = 20, .lifeMs = 400};
        A4Printer::needsTemplate = false;
    }
    void TearDown() override
    {
        // The window goes first, while the manager and the preferences its page uses still exist.
        window.reset();
        toastDurations() = savedToast;
        A4Printer::needsTemplate = savedNeedsTemplate;
    }

    // May be called several times in one test. Each call starts with a new window, page and
    // manager, while the preferences and the fake PDF printing carry over.
    void open(PrinterSettings settings = {}, SecondaryPrinterConfig kitchen = {},
              PrinterManager::BackendFactory factory = {})
    {
        // The old page must go before the next line replaces the manager it points to.
        window.reset();
        printers = std::make_unique<PrinterManager>(settings, kitchen, *prefs, std::move(factory));
        window = std::make_unique<QWidget>();
        stack = new PageStack(new QWidget, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        // The page gets just these two services; the rest of the scope keeps its defaults.
        PosScope scope;
        scope.printers = printers.get();
        scope.pdfPrinting = &pdf;
        page = new PrinterSettingsScreen(scope);
        stack->push(page);
        window->resize(800, 900);
        window->show();
        // A failed ASSERT leaves open() alone: the calling test goes on with the failure recorded.
        // The same holds for click() and type().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    static void settle()
    {
        // Deferred deletes are sent by hand, because Qt holds them back until control returns to
        // the right event loop level. One round can cause further events, hence three, each
        // followed by 5 ms of the event loop.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            spinFor(5);
        }
    }
    // A widget that is hidden or of another class than T counts as absent and gives null. shown()
    // rests on this, so it tells what the cashier can see and not merely what exists.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        // The body is remade on every change: only its visible copy counts.
        for (T *w : window->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    bool shown(const QString &name) const { return find(name) != nullptr; }
    void click(const QString &name)
    {
        QWidget *w = find(name);
        ASSERT_TRUE(w) << name.toStdString();
        clickWidget(w);
        settle();
    }
    // The field is emptied first, so an empty text leaves it blank. Each character is sent as a
    // key event that carries its own text, which lets Arabic digits through whatever the keyboard
    // layout.
    void type(const QString &field, const QString &text)
    {
        auto *edit = find<QLineEdit>(field);
        ASSERT_TRUE(edit) << field.toStdString();
        edit->selectAll();
        edit->del();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QStringList toastTexts() const { return test::toastTexts(window.get()); }
    // Returns as soon as the text is seen and waits to the limit if it never comes. For a toast
    // that must be absent, the tests read toastTexts() directly.
    bool toastShows(const QString &text) const
    {
        return waitUntil([&] { return toastTexts().contains(text); }, kSlowMachineMs);
    }
    static PrinterSettings networkAt(int port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        PrinterSettings s;
        s.backend = PrinterBackend::network;
        s.host = host;
        s.port = port;
        return s;
    }
};

} // namespace

// The four rounds share one preferences file, so the check after the loop reads what the last save
// left.
TEST_F(PrinterSettingsScreenTest, SaveTrimsTheHostReadsThePortAndClosesThePage)
{
    struct Case {
        const char *port;
        int saved;
    };
    // Text that is no number, or none at all, falls back to 9100. Arabic digits are read as a
    // number, so "٩١٠٥" gives 9105, and the spaces around 9200 are dropped.
    for (const Case &c : {Case{"abc", 9100}, Case{"", 9100}, Case{"٩١٠٥", 9105}, Case{" 9200 ", 9200}}) {
        SecondaryPrinterConfig kitchen;
        // A value that differs from the default, so that a save which reset the kitchen printer
        // would show.
        kitchen.host = QStringLiteral("10.0.0.9");
        open({}, kitchen);
        click(QStringLiteral("backend_network"));
        type(QStringLiteral("hostField"), QStringLiteral("  192.168.1.77  "));
        type(QStringLiteral("portField"), QString::fromUtf8(c.port));
        EXPECT_EQ(printers->settings().backend, PrinterBackend::system) << "nothing reaches the manager before Save";
        click(QStringLiteral("saveButton"));
        // Save works asynchronously, so the manager is read only after the page has gone.
        ASSERT_TRUE(waitUntil([&] { return page.isNull(); }, kSlowMachineMs)) << c.port;
        EXPECT_EQ(printers->settings().backend, PrinterBackend::network);
        EXPECT_EQ(printers->settings().host, QStringLiteral("192.168.1.77"));
        EXPECT_EQ(printers->settings().port, c.saved) << c.port;
        EXPECT_EQ(printers->kitchenConfig(), kitchen);
        EXPECT_TRUE(toastShows(QStringLiteral("تم حفظ إعدادات الطابعة")));
    }
    QFile file(dir.filePath(QStringLiteral("preferences.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    QStringList printerKeys;
    for (const QString &key : stored.keys())
        if (key.startsWith(QStringLiteral("tamrik.printer.")) || key.startsWith(QStringLiteral("tamrik.kitchen.")))
            printerKeys.append(key);
    // Counts the stored keys of both printers together; a setting added or removed under either
    // prefix changes this number.
    EXPECT_EQ(printerKeys.size(), 25) << printerKeys.join(' ').toStdString();
}

TEST_F(PrinterSettingsScreenTest, TheFormatShowsItsSectionsAndA4KeepsTheKitchenSettings)
{
    SecondaryPrinterConfig kitchen;
    kitchen.enabled = true;
    kitchen.host = QStringLiteral("10.0.0.60");
    // A network printer and an enabled kitchen printer bring out the fields that depend on those
    // choices, so the first list can expect them all.
    open(networkAt(9100), kitchen);
    for (const char *name : {"backend_system", "backend_network", "hostField", "drawerSwitch", "kitchenSwitch",
                             "kitchenHostField", "kitchenTestButton", "testPrintButton", "saveButton"})
        EXPECT_TRUE(shown(QLatin1String(name))) << name;
    // Bluetooth stays in the list but disabled, with a hint that says why; the choices in the next
    // list are not shown at all.
    EXPECT_FALSE(find<QRadioButton>(QStringLiteral("backend_bluetooth"))->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("backend_bluetoothHint"))->text(),
              QStringLiteral("غير مدعومة على هذا الجهاز"));
    for (const char *name : {"backend_bluetoothLe", "backend_terminal", "kitchenBackend_terminal", "a4PrinterCard"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;

    click(QStringLiteral("format_a4"));
    for (const char *name : {"a4_simplified", "a4_normal", "a4Note", "a4PrinterCard", "a4PrinterPick"})
        EXPECT_TRUE(shown(QLatin1String(name))) << name;
    // The clear button is absent too, as no A4 printer has been chosen yet.
    for (const char *name :
         {"backend_network", "hostField", "drawerSwitch", "kitchenSwitch", "kitchenTestButton", "a4PrinterClear"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;
    EXPECT_EQ(find<QLabel>(QStringLiteral("a4PrinterTitle"))->text(),
              QStringLiteral("طابعة A4 (طباعة صامتة): الافتراضية"));

    click(QStringLiteral("a4_normal"));
    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }, kSlowMachineMs));
    EXPECT_EQ(printers->settings().format, PrintFormat::a4);
    EXPECT_EQ(printers->settings().a4Format, A4Format::normal);
    // The kitchen section was hidden when Save was clicked, yet its settings must come through
    // unchanged.
    EXPECT_EQ(printers->kitchenConfig(), kitchen);
}

TEST_F(PrinterSettingsScreenTest, AChosenSegmentReadsAsBoldAsTheOthers)
{
    PrinterSettings settings;
    // Set outright, so the first pair below does not depend on the default paper width.
    settings.paperWidth = PaperWidth::mm80;
    open(settings);
    // Under the program's theme, as the cashier sees it.
    window->setStyleSheet(AppTheme::light().styleSheet);
    settle();
    for (const auto &[chosen, other] :
         {std::pair{"width_mm80", "width_mm58"}, std::pair{"format_thermal", "format_a4"}}) {
        SCOPED_TRACE(chosen);
        auto *on = find<QPushButton>(QLatin1String(chosen));
        auto *off = find<QPushButton>(QLatin1String(other));
        ASSERT_TRUE(on && off);
        // Compares the two weights with each other and not with a fixed number, so the theme may
        // change the weight as long as both buttons follow.
        EXPECT_EQ(on->font().weight(), off->font().weight());
    }
    keepForReview(window.get(), QStringLiteral("printer_settings_chips"));
}

TEST_F(PrinterSettingsScreenTest, TheAddressFieldsAreNamedByTheirLabels)
{
    SecondaryPrinterConfig kitchen;
    // Without this the kitchen fields would not be shown, and find() would return null for them.
    kitchen.enabled = true;
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        // Must stand before open(), since the page takes its label texts while it is built.
        test::LanguageScope language(english ? QStringLiteral("en") : QStringLiteral("ar"));
        open(networkAt(9100), kitchen);
        const QString host = english ? QStringLiteral("IP address") : QStringLiteral("عنوان IP");
        const QString port = english ? QStringLiteral("Port") : QStringLiteral("المنفذ");
        EXPECT_EQ(test::accessibleName(find(QStringLiteral("hostField"))), host);
        EXPECT_EQ(test::accessibleName(find(QStringLiteral("portField"))), port);
        // The kitchen fields carry the same label texts as the main printer's, so the same two
        // names are expected again.
        EXPECT_EQ(test::accessibleName(find(QStringLiteral("kitchenHostField"))), host);
        EXPECT_EQ(test::accessibleName(find(QStringLiteral("kitchenPortField"))), port);
    }
}

TEST_F(PrinterSettingsScreenTest, ThePageShowsItsBarAtTheEndSideOnlyWhenItScrolls)
{
    for (const bool english : {false, true}) {
        const test::LanguageScope language(english ? QStringLiteral("en") : QStringLiteral("ar"));
        // The layout direction is set apart from the language; the side of the bar depends on it.
        const test::ApplicationDirectionScope direction(english ? Qt::LeftToRight : Qt::RightToLeft);
        // Far taller than the page, then far shorter.
        for (const int height : {3000, 400}) {
            SCOPED_TRACE(testing::Message() << english << " " << height);
            open(networkAt(9100));
            // open() sizes the window to 900, so the tested height has to be set after it.
            window->resize(800, height);
            settle();
            auto *scroll = find<QScrollArea>(QStringLiteral("printerSettingsScroll"));
            ASSERT_NE(scroll, nullptr);
            const QString side = english ? QStringLiteral("right") : QStringLiteral("left");
            // At 3000 the whole page fits and no bar is expected in either language. At 400 it
            // scrolls, with the bar at the right in English and at the left in Arabic.
            EXPECT_EQ(test::verticalBarPlace(scroll), height == 400 ? side : QStringLiteral("none"));
        }
    }
}

TEST_F(PrinterSettingsScreenTest, TheA4PrinterIsPickedAndCleared)
{
    PrinterSettings a4;
    a4.format = PrintFormat::a4;
    open(a4);
    // What the fake picker will answer; the real printer list is not opened.
    pdf.picked = InstalledPrinter{QStringLiteral("ipp://office"), QStringLiteral("Office Laser"), false};
    click(QStringLiteral("a4PrinterPick"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("a4PrinterClear")); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("a4PrinterTitle"))->text(), QStringLiteral("طابعة A4: Office Laser"));
    EXPECT_EQ(page->workingSettings().a4PrinterName, QStringLiteral("Office Laser"));

    pdf.picked.reset(); // the cashier chose nothing
    click(QStringLiteral("a4PrinterPick"));
    // Nothing on the page changes when the choice is cancelled, so the wait is on the second call
    // of the picker. settle() then lets the page handle the empty answer before the old name is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return pdf.pickCalls == 2; }));
    settle();
    EXPECT_EQ(page->workingSettings().a4PrinterName, QStringLiteral("Office Laser"));

    click(QStringLiteral("a4PrinterClear"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("a4PrinterTitle"))->text(),
              QStringLiteral("طابعة A4 (طباعة صامتة): الافتراضية"));
    EXPECT_FALSE(shown(QStringLiteral("a4PrinterClear")));

    pdf.pickFails = true;
    click(QStringLiteral("a4PrinterPick"));
    EXPECT_TRUE(toastShows(QStringLiteral("تعذّر فتح قائمة الطابعات")));
    // Save was not clicked, so none of these choices may have reached the manager.
    EXPECT_EQ(printers->settings().a4PrinterName, QString());
}

TEST_F(PrinterSettingsScreenTest, ATestPrintUsesTheSettingsOnScreenWithoutTheDrawer)
{
    CapturePrinter listener;
    const PrinterSettings saved = networkAt(9); // the saved printer is unreachable
    open(saved);
    // The listener's port is typed on the page and not saved, so bytes arriving there show that
    // the print used the settings on screen.
    type(QStringLiteral("portField"), QString::number(listener.port()));
    click(QStringLiteral("drawerSwitch"));
    click(QStringLiteral("testPrintButton"));
    EXPECT_TRUE(toastShows(QStringLiteral("أُرسلت الفاتورة التجريبية للطابعة ✓")));
    // The bytes are examined once the connection is closed, when the whole job is in.
    ASSERT_TRUE(listener.waitClosed());
    // A bare connection or a few control bytes would not reach this size, so a receipt was really
    // sent.
    EXPECT_GT(listener.received.size(), 1000);
    // The length is given because the search is for raw bytes: ESC p, the ESC/POS command that
    // pulses the drawer. The drawer switch was clicked before printing, and the test print must
    // still leave the command out.
    EXPECT_FALSE(listener.received.contains(QByteArray("\x1b\x70", 2))) << "a test receipt opens no drawer";
    EXPECT_EQ(printers->settings(), saved);
    // Looked up anew, since the page may have remade its body while printing.
    auto *idle = find<QPushButton>(QStringLiteral("testPrintButton"));
    EXPECT_TRUE(idle->isEnabled());
    EXPECT_EQ(idle->text(), QStringLiteral("طباعة فاتورة تجريبية"));
}

TEST_F(PrinterSettingsScreenTest, AFailedTestSaysWhy)
{
    // With no template cache, the A4 print has no template to draw with and must say that one has
    // to be synced first.
    globalTemplateCache = nullptr;
    PrinterSettings a4;
    a4.format = PrintFormat::a4;
    open(a4);
    click(QStringLiteral("testPrintButton"));
    EXPECT_TRUE(toastShows(QStringLiteral("يلزم مزامنة قالب الطباعة عبر الإنترنت مرة واحدة قبل طباعة فاتورة A4")));

    click(QStringLiteral("format_thermal"));
    click(QStringLiteral("backend_network"));
    type(QStringLiteral("hostField"), QStringLiteral("127.0.0.1"));
    // The second failure is of another kind: the printer cannot be reached, and the cashier must
    // get a different message for it.
    type(QStringLiteral("portField"), QStringLiteral("9"));
    click(QStringLiteral("testPrintButton"));
    EXPECT_TRUE(toastShows(QStringLiteral("تعذّر الوصول للطابعة — تحقّق من الإعدادات والاتصال")));
    EXPECT_FALSE(toastTexts().contains(QStringLiteral("أُرسلت الفاتورة التجريبية للطابعة ✓")));
}

TEST_F(PrinterSettingsScreenTest, WhileATestPrintsItsButtonIsBusyAndAClosedPageHearsNothing)
{
    auto hold = std::make_shared<Hold>();
    // The manager may ask for a printer more than once; every one made here waits on the same
    // Hold.
    auto held = [hold](const PrinterSettings &) -> std::shared_ptr<PrinterService> {
        return std::make_shared<HeldPrinter>(hold);
    };
    SecondaryPrinterConfig kitchen;
    kitchen.enabled = true;
    open({}, kitchen, held);
    click(QStringLiteral("kitchenTestButton"));
    auto *busy = find<QPushButton>(QStringLiteral("kitchenTestButton"));
    ASSERT_TRUE(busy);
    EXPECT_FALSE(busy->isEnabled());
    EXPECT_EQ(busy->text(), QStringLiteral("جارٍ الطباعة…"));
    // Just the button that was clicked is busy; the receipt test stays available while the kitchen
    // test prints.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("testPrintButton"))->isEnabled());
    hold->released = true;
    EXPECT_TRUE(toastShows(QStringLiteral("أُرسلت الفاتورة التجريبية للطابعة ✓")));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("kitchenTestButton"))->isEnabled());

    // The first print has already ended, as its toast was seen, so this holds only the next one.
    hold->released = false;
    open({}, kitchen, held);
    click(QStringLiteral("testPrintButton"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("testPrintButton"))->text(), QStringLiteral("جارٍ الطباعة…"));
    // The page is closed while its print still waits, so the print will end with no page to report
    // to.
    stack->pop(page);
    settle();
    ASSERT_TRUE(page.isNull());
    hold->released = true;
    // Two prints have ended by then: the kitchen test above and this receipt.
    ASSERT_TRUE(waitUntil([&] { return hold->finished == 2; }, kSlowMachineMs));
    // Gives whatever follows the print time to run, so that a late toast would be caught by the
    // next check. The window is still open and would show it.
    spinFor(50);
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(PrinterSettingsScreenTest, ASaveThatFailsIsReportedAndThePageStays)
{
    // A plain file stands where the preferences path needs a directory, so the write fails
    // whatever rights the user has.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaced before open(), because the manager takes the preferences when it is built.
    prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("blocker/preferences.json")));
    open();
    // Starts after open(), so the count at the end covers what the save logs and not the building
    // of the page.
    LogCapture log;
    click(QStringLiteral("backend_network"));
    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitUntil([&] { return !toastTexts().isEmpty(); }, kSlowMachineMs));
    EXPECT_FALSE(page.isNull());
    EXPECT_TRUE(shown(QStringLiteral("hostField")));
    // The cashier gets the message without the technical prefix; the log keeps the error, exactly
    // once.
    EXPECT_FALSE(toastTexts().first().contains(QStringLiteral("Exception: ")));
    EXPECT_FALSE(toastTexts().contains(QStringLiteral("تم حفظ إعدادات الطابعة")));
    EXPECT_EQ(log.lines().filter(QRegularExpression(QStringLiteral("^\\[uncaught\\] "))).size(), 1);
}

TEST_F(PrinterSettingsScreenTest, ASavedBluetoothPrinterShowsItsBlocks)
{
    PrinterSettings bt;
    bt.backend = PrinterBackend::bluetooth;
    open(bt);
    auto *line = find<QRadioButton>(QStringLiteral("backend_bluetooth"));
    ASSERT_TRUE(line);
    // A choice saved earlier still shows as chosen, although it can no longer be picked on this
    // device.
    EXPECT_TRUE(line->isChecked());
    EXPECT_FALSE(line->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("btNone")); }));

    PrinterSettings ble;
    ble.backend = PrinterBackend::bluetoothLe;
    ble.bleId = QStringLiteral("AA:BB");
    ble.bleName = QStringLiteral("Pocket");
    open(ble);
    // The choice itself is not offered here, yet the saved device is still listed by its name and
    // stays checked.
    EXPECT_FALSE(shown(QStringLiteral("backend_bluetoothLe")));
    auto *saved = find<QRadioButton>(QStringLiteral("bleSaved"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(), QStringLiteral("Pocket"));
    EXPECT_TRUE(saved->isChecked());
}

TEST(PrinterSettingsSamples, TheTestReceiptAndTicket)
{
    // A fixed time, so that the QR code built below from the same values can be compared exactly.
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 0));
    const ReceiptData r = PrinterSettingsScreen::_sampleReceipt(true, now);
    EXPECT_TRUE(r.taxInvoice());
    EXPECT_EQ(r.storeName, QStringLiteral("Tamrik — test invoice"));
    EXPECT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].notes, QStringLiteral("Medium · light sugar"));
    // The last two numbers are the total and the tax within it: 26.00 before tax, 15 percent of
    // which is 3.90, together 29.90.
    EXPECT_EQ(r.zatcaQr, buildPhase1Qr(r.storeName, now, QStringLiteral("300000000000003"), 29.9, 3.9));
    const ReceiptData ar = PrinterSettingsScreen::_sampleReceipt(false, now);
    EXPECT_EQ(ar.storeName, QStringLiteral("تمريك — فاتورة تجريبية"));
    EXPECT_EQ(ar.lines[1].name, QStringLiteral("ماء"));
    EXPECT_EQ(ar.paymentLabel, QStringLiteral("نقدي"));

    const ReceiptData k = PrinterSettingsScreen::_sampleKitchen(false, now);
    EXPECT_TRUE(k.isKitchen);
    EXPECT_FALSE(k.taxEnabled);
    EXPECT_EQ(k.invoiceNumber, QStringLiteral("TEST-0001"));
    EXPECT_EQ(k.lines[0].qty, 2);
    // The ticket tells the kitchen what to make, so a line has its quantity of 2 but no price, and
    // the total is 0 as well.
    EXPECT_EQ(k.lines[0].lineTotal, 0);
    EXPECT_EQ(k.orderTypeLabel, QStringLiteral("محلي"));
    EXPECT_EQ(k.tableLabel, QStringLiteral("5"));
    EXPECT_EQ(k.total, 0);
}

// In the program's font every wrapped hint gets the height of all its lines, at any window width.
TEST_F(PrinterSettingsScreenTest, WrappedHintsGetTheHeightOfAllTheirLines)
{
    // The font decides where a text wraps, so the theme must be in place before the page is built.
    test::ThemeScope theme;
    open();
    for (const int width : {520, 800, 1280}) {
        window->resize(width, 720);
        // The heights follow from the new width only once the layout has run again.
        settle();
        // Hidden labels are passed over, as they may belong to an earlier copy of the body. For
        // the others, heightForWidth gives the height the wrapped text needs at the label's
        // present width; anything less would cut lines off.
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << width << " px: " << label->text().toStdString();
        }
    }
}
