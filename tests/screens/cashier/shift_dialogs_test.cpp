/*
 * Drives the open-shift and close-shift dialogs the way a cashier would, against a test back
 * office that logs requests and can be told to fail. A test seeds the back office or the offline
 * queue, starts the dialog's coroutine, waits for the dialog by object name, then types and
 * clicks. What counts afterwards is the logged request body, the shift held by the controller and
 * the toasts on the window. Seeding has to come before the close dialog is started, because its
 * figures are loaded before it appears.
 */
#include "screens/cashier/shift_dialogs.h"

#include "core/money.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "screens/cashier/close_shift_dialog.h"
#include "support/contrast.h"
#include "support/wait.h"

#include <QPushButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Adds shift seeding, dialog lookup and request reading to the cashier window fixture, which
// supplies the back office, the offline store, the controller and the host widget used below.
class ShiftDialogsTest : public CashierWindowTest
{
protected:
    // Writes the open shift straight into the back office's collection, so no open request is
    // logged and the figures can be chosen freely. They need not agree with each other: the float
    // stays 100 and totalSales stays 0 whatever is passed. The returned record carries the id that
    // the close request's path needs.
    QJsonObject seedOpenShift(double expectedCash, QJsonObject totals = {}, int salesCount = 0)
    {
        return office.addRecord(TestBackOffice::kShifts,
                                {{QStringLiteral("status"), QStringLiteral("open")},
                                 {QStringLiteral("userId"), office.defaultUserId()},
                                 {QStringLiteral("openingFloat"), 100},
                                 {QStringLiteral("openedAt"), QStringLiteral("2026-01-15T07:00:00.000Z")},
                                 {QStringLiteral("salesCount"), salesCount},
                                 {QStringLiteral("expectedCash"), expectedCash},
                                 {QStringLiteral("totalSales"), 0},
                                 {QStringLiteral("totals"), totals}},
                                QStringLiteral("shift"));
    }

    // A cash sale waiting in the offline queue that put `cash` into the drawer.
    void queueCashSale(const QString &id, double cash)
    {
        // The amount goes in twice, as paidAmount in the payload and as totalAmount on the queued
        // record, so that both describe the same sale.
        QJsonObject payload = cashPayload(id);
        payload.insert(QStringLiteral("paidAmount"), cash);
        PendingSale sale = queued(id, payload);
        sale.totalAmount = cash;
        // Waits for the write to finish, so that the sale is already queued when a dialog adds up
        // its figures.
        await(store.enqueue(sale));
    }

    // Polls the open dialogs until one has this object name. On a timeout it records a failure
    // that does not stop the test and returns null, so callers assert on the result before they
    // use it.
    QDialog *waitForDialog(const char *name)
    {
        QDialog *found = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (QDialog *d : dialogs())
                    if (d->objectName() == QLatin1String(name))
                        found = d;
                return found != nullptr;
            },
            kSlowMachineMs));
        return found;
    }

    // Gives the JSON bodies of the POST requests logged for this path. A body that is not a JSON
    // object comes out as an empty object, so a malformed request still counts in the size checks.
    QList<QJsonObject> bodies(const QString &path)
    {
        QList<QJsonObject> out;
        for (const LoggedRequest &r : office.requests("POST", path))
            out.append(r.json().object());
        return out;
    }
};

// Runs the whole open dialog once per case and compares the number sent with the float the
// controller ends up holding. Input without a readable number counts as 0 and is not refused.
TEST_F(ShiftDialogsTest, OpenReadsTheFloatFromTheFieldAndFallsBackToZero)
{
    struct Case {
        QString typed;
        double sent;
    };
    // The field is left as it opened ("0"), emptied, a lone point, and Arabic-Indic digits with a decimal.
    const QList<std::optional<Case>> cases{std::nullopt, Case{QString(), 0}, Case{QStringLiteral("."), 0},
                                           Case{QStringLiteral("١٢٥.٥"), 125.5}};
    // An absent case differs from an empty string: the first leaves the initial "0" alone, the
    // second types over it and leaves the field blank. Both must send 0.
    for (const std::optional<Case> &c : cases) {
        SCOPED_TRACE(c ? c->typed.toStdString() : std::string("untouched"));
        // Each pass ends with an open shift, and the service would refuse a second one, so the
        // collection is emptied first. The request log is cleared too, or the check for exactly
        // one body would count earlier passes.
        office.setCollection(TestBackOffice::kShifts, {});
        office.clearRequests();
        auto task = showOpenShiftDialog(host, scope());
        QDialog *dialog = waitForDialog("openShiftDialog");
        ASSERT_NE(dialog, nullptr);
        // The guard turns null once the dialog is deleted, so the wait below proves that it is
        // gone and not merely hidden. The raw pointer must not be used after that.
        QPointer<QDialog> guard(dialog);
        auto *field = named<QLineEdit>(QStringLiteral("openingFloat"));
        EXPECT_EQ(field->text(), QStringLiteral("0"));
        EXPECT_EQ(QApplication::focusWidget(), field);
        double expectedFloat = 0;
        if (c) {
            typeInto(field, c->typed);
            expectedFloat = c->sent;
        }
        clickWidget(named<QPushButton>(QStringLiteral("openShiftConfirm")));
        ASSERT_TRUE(test::waitUntil([&] { return bool(guard.isNull()); }, kSlowMachineMs)) << "guard.isNull()";
        const QList<QJsonObject> sent = bodies(QStringLiteral("/pos-shifts/open"));
        ASSERT_EQ(sent.size(), 1);
        // Comparing the whole object also proves that nothing but the float is sent. For the
        // Arabic-Indic case the body must hold the number 125.5, not the typed text.
        EXPECT_EQ(sent.first(), (QJsonObject{{QStringLiteral("openingFloat"), expectedFloat}}));
        ASSERT_TRUE(pos->shift());
        EXPECT_DOUBLE_EQ(pos->shift()->openingFloat, expectedFloat);
        EXPECT_TRUE(toasts().isEmpty());
    }
}

TEST_F(ShiftDialogsTest, OpenRefusalShowsItsTextAfterTheDialogClosed)
{
    seedOpenShift(100); // the service already holds an open shift: 409
    auto task = showOpenShiftDialog(host, scope());
    QPointer<QDialog> dialog = waitForDialog("openShiftDialog");
    ASSERT_TRUE(dialog);
    // The toast arrives on the window although the dialog that asked for it has gone by then.
    clickWidget(named<QPushButton>(QStringLiteral("openShiftConfirm")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("A shift is already open")});
    // The text alone would not tell a refusal from an ordinary message, so the property that marks
    // an error toast is checked as well.
    EXPECT_TRUE(named(QStringLiteral("appToast"))->property("error").toBool());
}

// A dropped connection is treated differently from a refusal: with no answer from the service, the
// controller opens a shift of its own, marked offline, with the typed float of 200.
TEST_F(ShiftDialogsTest, OpenWithoutAConnectionOpensAnOfflineShiftWithoutAToast)
{
    office.setFault(QStringLiteral("/pos-shifts/open"), BackOfficeFault::dropped());
    auto task = showOpenShiftDialog(host, scope());
    QPointer<QDialog> dialog = waitForDialog("openShiftDialog");
    ASSERT_TRUE(dialog);
    typeInto(named<QLineEdit>(QStringLiteral("openingFloat")), QStringLiteral("200"));
    clickWidget(named<QPushButton>(QStringLiteral("openShiftConfirm")));
    ASSERT_TRUE(test::waitUntil([&] { return bool(dialog.isNull()); }, kSlowMachineMs)) << "dialog.isNull()";
    ASSERT_TRUE(pos->shift());
    EXPECT_TRUE(pos->shift()->offline);
    EXPECT_DOUBLE_EQ(pos->shift()->openingFloat, 200);
    // Keeps the event loop running a little longer, so that a toast arriving just after the dialog
    // closed would still be caught.
    spinFor(50);
    EXPECT_TRUE(toasts().isEmpty());
}

// The service expects 500 and the queue holds 50 more in cash, so the drawer should hold 550. Only
// the expected cash takes in the queue: the cash row stays at the service's 400.00 and the sales
// count stays at 6.
TEST_F(ShiftDialogsTest, CloseFiguresAddTheQueuedCashAndTheCountIsJudgedInCents)
{
    seedOpenShift(
        500,
        {{QStringLiteral("cash"), QJsonObject{{QStringLiteral("count"), 3}, {QStringLiteral("paid"), 400}}},
         {QStringLiteral("bank_transfer"), QJsonObject{{QStringLiteral("count"), 1}, {QStringLiteral("paid"), 1250.5}}},
         {QStringLiteral("voucher"), QJsonObject{{QStringLiteral("count"), 2}, {QStringLiteral("paid"), 30}}}},
        6);
    queueCashSale(QStringLiteral("q-1"), 50);
    auto task = showCloseShiftDialog(host, scope());
    QDialog *dialog = waitForDialog("closeShiftDialog");
    ASSERT_NE(dialog, nullptr);

    // Formatted amounts can contain invisible direction marks around the Arabic currency sign.
    // They are stripped so that the text can be compared with a plain literal.
    auto value = [&](const QString &name) { return withoutBidiMarks(named<QLabel>(name)->text()); };
    auto label = [&](const QString &name) { return named<QLabel>(name + QStringLiteral("Label"))->text(); };
    EXPECT_EQ(value(QStringLiteral("kvSalesCount")), QStringLiteral("6"));
    EXPECT_EQ(label(QStringLiteral("kvMethod_cash")), QStringLiteral("Cash (3)"));
    EXPECT_EQ(value(QStringLiteral("kvMethod_cash")), QStringLiteral("400.00 ر.س"));
    EXPECT_EQ(label(QStringLiteral("kvMethod_bank_transfer")), QStringLiteral("Bank transfer (1)"));
    EXPECT_EQ(value(QStringLiteral("kvMethod_bank_transfer")), QStringLiteral("1,250.50 ر.س"));
    EXPECT_EQ(label(QStringLiteral("kvMethod_voucher")), QStringLiteral("Cash (2)")); // unknown names are cash
    EXPECT_EQ(value(QStringLiteral("expectedCash")), QStringLiteral("550.00 ر.س"));
    // The note belongs to shifts opened offline, and this one came from the service, so the widget
    // must not exist at all.
    EXPECT_EQ(named(QStringLiteral("offlineNote")), nullptr);

    auto *field = named<QLineEdit>(QStringLiteral("countedCash"));
    auto *box = named<QLabel>(QStringLiteral("differenceBox"));
    auto *confirm = named<QPushButton>(QStringLiteral("closeShiftConfirm"));
    // Before a count is typed there is nothing to judge, so the box stays hidden and the shift
    // cannot be closed.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(confirm->isEnabled());

    struct Case {
        QString typed;
        QString shown; // empty: no box
        QString kind;
    };
    // The expected cash is 550 throughout. Half a cent over, 550.005, still matches, while a whole
    // cent either way does not. 1550 leaves 1000 and so also checks the thousands separator. A
    // lone point is no count here, although the open dialog reads it as zero.
    const QList<Case> cases{
        {QStringLiteral("550"), QStringLiteral("Drawer matches exactly"), QStringLiteral("match")},
        {QStringLiteral("560"), QStringLiteral("Surplus: 10.00 ر.س"), QStringLiteral("surplus")},
        {QStringLiteral("540.5"), QStringLiteral("Shortage: 9.50 ر.س"), QStringLiteral("shortage")},
        {QStringLiteral("550.005"), QStringLiteral("Drawer matches exactly"), QStringLiteral("match")},
        // 550.01 - 550 is 0.00999… in doubles: still one cent over.
        {QStringLiteral("550.01"), QStringLiteral("Surplus: 0.01 ر.س"), QStringLiteral("surplus")},
        {QStringLiteral("549.99"), QStringLiteral("Shortage: 0.01 ر.س"), QStringLiteral("shortage")},
        {QStringLiteral("٥٥٠"), QStringLiteral("Drawer matches exactly"), QStringLiteral("match")},
        {QStringLiteral("1550"), QStringLiteral("Surplus: 1,000.00 ر.س"), QStringLiteral("surplus")},
        {QStringLiteral("."), QString(), QString()},
        {QString(), QString(), QString()},
    };
    // The same dialog is used for every case, so each one also checks the change from the case
    // before it. The last two must hide a box that was showing and disable the button again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeInto(field, c.typed);
        // An empty expected text stands for both effects at once: no box and no way to confirm.
        EXPECT_EQ(box->isVisible(), !c.shown.isEmpty());
        EXPECT_EQ(confirm->isEnabled(), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(withoutBidiMarks(box->text()), c.shown);
            EXPECT_EQ(box->property("kind").toString(), c.kind);
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), field); // rebuilding the figures keeps the cashier's field
}

TEST_F(ShiftDialogsTest, TheDifferenceBoxIsAmberForADifferenceAndGreenForAMatch)
{
    seedOpenShift(550);
    auto task = showCloseShiftDialog(host, scope());
    ASSERT_NE(waitForDialog("closeShiftDialog"), nullptr);
    auto *box = named<QLabel>(QStringLiteral("differenceBox"));
    // The tint at the box's inner edge, away from the text and the rounded corners.
    auto tint = [&] {
        // The grabbed image is measured in device pixels, so the logical point is scaled by the
        // device pixel ratio. With a box 300 wide and a ratio of 2, the point (150, 3) becomes
        // (300, 6).
        return QColor(box->grab().toImage().pixel(QPoint(box->width() / 2, 3) * box->devicePixelRatioF()));
    };
    // The hue is in degrees and is -1 for a colour without one, so a grey or white box fails the
    // lower bounds below. Comparing hues leaves the exact shade free to change.
    auto hueOf = [](const QColor &c) { return c.hslHue(); };
    // With TAMRIK_SCREENSHOT_DIR set (under Xvfb, say) the window is kept as a picture for review.
    auto keepShot = [&](const char *name) {
        const QString dir = qEnvironmentVariable("TAMRIK_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            spinFor(50); // let the modal layer place the grown dialog
            EXPECT_TRUE(window->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
        }
    };
    // Against the expected 550 this is a shortage of 10. Typing 550 afterwards turns the same box
    // into a match, so the tint has to follow the text.
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("540"));
    const QColor shortage = tint();
    keepShot("close_shift_shortage.png");
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("550"));
    const QColor match = tint();
    keepShot("close_shift_match.png");
    EXPECT_GT(hueOf(shortage), 30); // amber
    EXPECT_LT(hueOf(shortage), 60);
    EXPECT_GT(hueOf(match), 90); // green
    EXPECT_LT(hueOf(match), 160);
}

TEST_F(ShiftDialogsTest, CloseSendsTheCountedCashAndClosesWithoutAToast)
{
    // The close request has the shift's id in its path, so the id is kept to find that request in
    // the log.
    const QString id = seedOpenShift(300).value(QStringLiteral("id")).toString();
    auto task = showCloseShiftDialog(host, scope());
    QPointer<QDialog> dialog = waitForDialog("closeShiftDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QApplication::focusWidget(), named<QLineEdit>(QStringLiteral("countedCash")));
    // This is 9.50 less than the expected 300. A shortage is shown to the cashier but does not
    // stop the shift from being closed.
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("290.5"));
    clickWidget(named<QPushButton>(QStringLiteral("closeShiftConfirm")));
    ASSERT_TRUE(test::waitUntil([&] { return bool(dialog.isNull()); }, kSlowMachineMs)) << "dialog.isNull()";
    const QList<QJsonObject> sent = bodies(QStringLiteral("/pos-shifts/") + id + QStringLiteral("/close"));
    ASSERT_EQ(sent.size(), 1);
    // Reads only the counted cash, so this test does not settle what else the body may hold.
    EXPECT_EQ(sent.first().value(QStringLiteral("countedCash")).toDouble(), 290.5);
    EXPECT_FALSE(pos->shift());
    spinFor(50);
    EXPECT_TRUE(toasts().isEmpty());
}

// Without a shift the dialog still opens and accepts a count, but it leaves out the sales count
// and the expected cash row. The refusal comes only after the confirm button is pressed.
TEST_F(ShiftDialogsTest, CloseWithoutAShiftShowsOnlyTheQueuedCashAndRefusesInAToast)
{
    queueCashSale(QStringLiteral("q-1"), 50);
    auto task = showCloseShiftDialog(host, scope());
    QPointer<QDialog> dialog = waitForDialog("closeShiftDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(named(QStringLiteral("kvSalesCount")), nullptr);
    EXPECT_EQ(named(QStringLiteral("expectedCash")), nullptr);
    // Expected is the queued cash alone: counting 50 is a match.
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("50"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("differenceBox"))->text(), QStringLiteral("Drawer matches exactly"));
    clickWidget(named<QPushButton>(QStringLiteral("closeShiftConfirm")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    // The toast may arrive before the dialog object is deleted, so a hidden dialog is accepted as
    // well as a deleted one.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("No open shift")});
}

TEST_F(ShiftDialogsTest, AnOfflineShiftShowsTheNoteFirst)
{
    office.setFault(QStringLiteral("/pos-shifts/open"), BackOfficeFault::dropped());
    // An empty result means that opening succeeded: the dropped request leads to an offline shift,
    // not to an error.
    EXPECT_EQ(await(pos->openShift(80)), std::nullopt);
    ASSERT_TRUE(pos->shift() && pos->shift()->offline);
    // The connection works again from here on, yet the shift keeps its offline mark and the dialog
    // must still show the note.
    office.clearFaults();
    auto task = showCloseShiftDialog(host, scope());
    QDialog *dialog = waitForDialog("closeShiftDialog");
    ASSERT_NE(dialog, nullptr);
    auto *note = named<QLabel>(QStringLiteral("offlineNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Shift opened offline")));
    // Both positions are mapped into the dialog before they are compared, because a widget's own y
    // is relative to its parent and the two need not share one.
    EXPECT_LT(note->mapTo(dialog, QPoint()).y(), named(QStringLiteral("kvSalesCount"))->mapTo(dialog, QPoint()).y());
    // No sale was made or queued, so the expected cash is the float of 80 alone.
    EXPECT_EQ(withoutBidiMarks(named<QLabel>(QStringLiteral("expectedCash"))->text()), QStringLiteral("80.00 ر.س"));
}

TEST_F(ShiftDialogsTest, NothingOpensWhenTheHostLeftWhileTheFiguresLoaded)
{
    seedOpenShift(100);
    // Holding the answer back for 150 ms leaves the dialog's coroutine waiting for its figures
    // while the host is deleted below.
    office.setFault(QStringLiteral("/pos-shifts/current"), BackOfficeFault::delayed(150));
    bool done = false;
    // The coroutine gets what it needs as parameters, which are copied into its own frame.
    // Captures would live in the lambda object instead and would have to outlive every suspension.
    auto run = [](QWidget *h, PosScope s, bool *flag) -> QCoro::Task<void> {
        co_await showCloseShiftDialog(h, s);
        *flag = true;
    };
    auto task = run(host, scope(), &done);
    delete host;
    // Clears the fixture's pointer so that nothing later reaches the deleted widget.
    host = nullptr;
    // The flag is set only if the dialog's coroutine returns to its caller. One left hanging after
    // the host went would time out here.
    ASSERT_TRUE(waitUntil([&] { return done; }, kSlowMachineMs));
    EXPECT_TRUE(dialogs().isEmpty());
    // Shows that the load did start, so the missing dialog comes from the missing host and not
    // from a prompt that never ran.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/pos-shifts/current")), 1);
}

TEST_F(ShiftDialogsTest, ArabicTextsOfTheCloseDialog)
{
    // The language is switched before the dialog is built, so its texts and its right-to-left
    // layout are Arabic from the start.
    useLanguage(QStringLiteral("ar"));
    seedOpenShift(500,
                  {{QStringLiteral("cash"), QJsonObject{{QStringLiteral("count"), 3}, {QStringLiteral("paid"), 500}}}});
    auto task = showCloseShiftDialog(host, scope());
    QDialog *dialog = waitForDialog("closeShiftDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(named<QLabel>(QStringLiteral("kvMethod_cashLabel"))->text(), QStringLiteral("نقدي (3)"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("expectedCashLabel"))->text(), QStringLiteral("النقد المتوقع بالدرج"));
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("490"));
    EXPECT_EQ(withoutBidiMarks(named<QLabel>(QStringLiteral("differenceBox"))->text()),
              QStringLiteral("عجز: 10.00 ر.س"));
    typeInto(named<QLineEdit>(QStringLiteral("countedCash")), QStringLiteral("500"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("differenceBox"))->text(), QStringLiteral("الدرج مطابق تماماً"));
}

// The close dialog as the theme draws it, in each language: its two buttons are one height and end where the
// figures and the field end, the waiting confirm's text reads on its pale colour, and a method's amount is
// money like the expected cash under it.
class CloseShiftLook : public ShiftDialogsTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CloseShiftLook, ButtonsMatchAndKeepToTheContent)
{
    // The theme has to be in place before the dialog is created, because the heights and colours
    // measured below come from it.
    const ThemeScope theme;
    // The parameter is a C string, so it is wrapped in a view to compare its characters and not
    // its address.
    const bool english = QByteArrayView(GetParam()) == "en";
    useLanguage(QString::fromLatin1(GetParam()));
    seedOpenShift(120.7,
                  {{QStringLiteral("cash"), QJsonObject{{QStringLiteral("count"), 1}, {QStringLiteral("paid"), 20.7}}}},
                  1);
    auto task = showCloseShiftDialog(host, scope());
    QDialog *dialog = waitForDialog("closeShiftDialog");
    ASSERT_NE(dialog, nullptr);
    // Lets pending layout and style events run, since the geometry read below would otherwise not
    // be final.
    QApplication::processEvents();
    auto *cancel = named<QPushButton>(QStringLiteral("closeShiftCancel"));
    auto *confirm = named<QPushButton>(QStringLiteral("closeShiftConfirm"));
    auto *field = named<QLineEdit>(QStringLiteral("countedCash"));
    ASSERT_TRUE(cancel && confirm && field);
    EXPECT_GE(cancel->height(), 40);
    EXPECT_EQ(confirm->height(), cancel->height());
    // Puts the field and the button into the dialog's coordinates, so that their edges can be
    // compared although they sit in different layouts.
    const QRect content(field->mapTo(dialog, QPoint()), field->size());
    const QRect end(confirm->mapTo(dialog, QPoint()), confirm->size());
    // The row ends on the right in English and on the left in Arabic, where the layout is
    // mirrored.
    if (english)
        EXPECT_EQ(end.right(), content.right());
    else
        EXPECT_EQ(end.left(), content.left());

    // Nothing has been counted yet, so the button is disabled. The contrast must be measured in
    // this state, because it is the pale one.
    ASSERT_FALSE(confirm->isEnabled());
    EXPECT_GE(drawnTextColours(confirm, 4).contrast, 4.5);

    // Compared without stripping direction marks, so the row must match the shared money formatter
    // exactly in both languages.
    EXPECT_EQ(named<QLabel>(QStringLiteral("kvMethod_cash"))->text(), moneyText(20.7, english));
}

// The language code becomes the end of each test's name, so a failure shows which language broke.
INSTANTIATE_TEST_SUITE_P(Languages, CloseShiftLook, ::testing::Values("en", "ar"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
