/*
 * Checks the kitchen page: its tickets, the step each button sends, its polling, and how tickets
 * survive from one answer to the next. Most tests serve orders from a fake back office, open the
 * page, wait on loaded() and then press buttons or read ticket views. A step goes out as a PATCH
 * and, when it succeeds, is followed by a fresh read of the list. Waiting times are measured on
 * the fixture's test clock, not the machine's. Polling is off in practice unless a test passes
 * open() a short interval, so requests can be counted exactly.
 */
#include "screens/backoffice/kds_screen.h"

#include "components/spinner.h"
#include "screens/backoffice/kds_ticket.h"
#include "screens/cashier/pos_colors.h"
#include "support/contrast.h"
#include "support/review_shot.h"

#include "screens/cashier/cashier_window_fixture.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

#include <set>
#include <utility>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// Short enough for several polls to pass within a test, which the test on closing the page relies
// on.
constexpr auto kFastPoll = 50ms;
// Long enough that a loaded machine still sees the failed poll's text before the next poll clears it.
constexpr auto kPollAFailureStaysFor = 400ms;

class KdsScreenTest : public test::CashierWindowTest
{
protected:
    QPointer<KdsScreen> screen;

    // The page holds a pointer to the fixture's clock and is a child of its host, so it goes
    // before the base class tears down.
    void TearDown() override
    {
        delete screen;
        test::CashierWindowTest::TearDown();
    }

    // The test clock's now shifted by the given seconds, as the service writes it.
    QString at(int secondsFromNow) const
    {
        // A negative number lies in the past: at(-300) is an order that has waited five minutes.
        return clock.now().addSecs(secondsFromNow).toUTC().toString(Qt::ISODateWithMs);
    }
    // The extra keys go in first, so the id, number and status given here win over the same keys
    // in them. A null id is left out altogether, while an empty one is sent.
    static QJsonObject order(const QString &id, const QString &status, const QJsonObject &extra = {})
    {
        QJsonObject o = extra;
        if (!id.isNull())
            o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("invoiceNumber"), QStringLiteral("INV-") + id);
        o.insert(QStringLiteral("kitchenStatus"), status);
        return o;
    }
    void serve(const QJsonArray &orders) { office.setCollection(TestBackOffice::kKdsOrders, orders); }

    // With the default of an hour no poll falls into a test, and each read comes from opening, a
    // step or a refresh. An earlier page is not deleted here; tests that open again delete it
    // first.
    KdsScreen *open(std::chrono::milliseconds interval = 1h)
    {
        screen = new KdsScreen(scope(), interval, &clock, host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }
    // Both conditions are needed: before the first answer there are no tickets either, so
    // loaded(0) would otherwise pass while the page is still reading.
    bool loaded(int tickets)
    {
        return test::waitUntil([&] { return !screen->loading() && screen->tickets().size() == tickets; },
                               test::kSlowMachineMs);
    }
    // The index is a place in the current list. After a new answer the same index can be another
    // order's ticket, so keep the pointer to follow one ticket.
    KdsTicket *ticket(int index) { return screen->tickets().at(index); }
    // Clicks a ticket's button once the grid has laid it out, as a finger would.
    void press(int index)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(test::waitUntil([&] { return ticket(index)->button()->isVisible(); }, test::kSlowMachineMs));
        // Pending layout requests are carried out first; otherwise the button could still move
        // after its place was taken for the click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::clickWidget(ticket(index)->button());
    }
    int listReads() { return office.requestCount("GET", QStringLiteral("/kds/orders")); }
};

TEST_F(KdsScreenTest, WaitAndAccentFollowTheClock)
{
    KdsScreen *page = open();
    struct Case {
        const char *name;
        QJsonValue createdAt;
        QString status;
        int minutes;
        QRgb accent;
    };
    // The wait is whole minutes cut toward zero: 299 s gives 4 and 719 s gives 11. The accent is
    // green below 5, amber from 5, red from 12, and orange for a ready order however long it
    // waited. The time with an offset is written at +03:00; read without its offset it would lie
    // 174 minutes ahead instead of 6 back. A time that can't be read counts as 0.
    const QList<Case> cases{
        {"under five", at(-299), "pending", 4, kSuccessGreen},
        {"five", at(-300), "pending", 5, kWarningAmber},
        {"eleven and a bit", at(-11 * 60 - 59), "preparing", 11, kWarningAmber},
        {"twelve", at(-12 * 60), "pending", 12, kFailureRed},
        {"ready after thirty", at(-30 * 60), "ready", 30, kSelectedOrange},
        {"two in the future", at(2 * 60), "pending", -2, kSuccessGreen},
        // Truncated toward zero: 90 s ahead is -1, not floor's -2.
        {"ninety seconds ahead", at(90), "pending", -1, kSuccessGreen},
        {"with an offset", QJsonValue(clock.now().toOffsetFromUtc(3 * 3600).addSecs(-6 * 60).toString(Qt::ISODate)),
         "pending", 6, kWarningAmber},
        {"unparsable", QJsonValue(QStringLiteral("yesterday")), "pending", 0, kSuccessGreen},
        {"missing, ready", QJsonValue(), "ready", 0, kSelectedOrange},
    };
    for (const Case &c : cases) {
        QJsonObject o{{QStringLiteral("kitchenStatus"), c.status}};
        if (!c.createdAt.isNull())
            o.insert(QStringLiteral("createdAt"), c.createdAt);
        // Both methods take the order as an argument, so no order needs to be served or shown for
        // this.
        EXPECT_EQ(page->_waitMinutes(o), c.minutes) << c.name;
        EXPECT_EQ(page->_accent(o).rgba(), c.accent) << c.name;
    }
}

TEST_F(KdsScreenTest, TicketShowsItsOrderAsTheKitchenReadsIt)
{
    // The three items cover the ways to a name: the product's name wins over the item's own, the
    // item's own is used without a product, and "Item" stands in for neither. The second order has
    // an empty table number, which must read as no table.
    serve({order(QStringLiteral("1"), QStringLiteral("pending"),
                 {{QStringLiteral("orderType"), QStringLiteral("dine_in")},
                  {QStringLiteral("tableNumber"), 7},
                  {QStringLiteral("createdAt"), at(-3 * 60)},
                  {QStringLiteral("items"),
                   QJsonArray{QJsonObject{{QStringLiteral("quantity"), 2},
                                          {QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), "Latte"}}},
                                          {QStringLiteral("name"), QStringLiteral("ignored")},
                                          {QStringLiteral("notes"), QStringLiteral("oat milk")}},
                              QJsonObject{{QStringLiteral("quantity"), 1.5}, {QStringLiteral("name"), "Tea"}},
                              QJsonObject{{QStringLiteral("quantity"), QStringLiteral("3")}}}}}),
           QJsonObject{{QStringLiteral("kitchenStatus"), QStringLiteral("served")},
                       {QStringLiteral("orderType"), QStringLiteral("takeaway")},
                       {QStringLiteral("tableNumber"), QString()}}});
    // The list route leaves served orders out; this one stands for a service that sends one.
    office.router().get(QStringLiteral("/kds/orders"), [](BackOfficeRequest &req) {
        // Hands out the stored orders as they are, without the usual filter by status.
        return BackOfficeReply::data(req.office.collection(TestBackOffice::kKdsOrders));
    });
    test::LanguageScope processTexts(QStringLiteral("en"));
    open();
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(named<QLabel>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Kitchen display · 2 orders"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    test::keepForReview(screen, QStringLiteral("kds_en"));

    const KdsTicketView &first = ticket(0)->view();
    EXPECT_EQ(first.title, QStringLiteral("#INV-1"));
    EXPECT_EQ(first.typeText, QStringLiteral("Dine-in · Table 7"));
    EXPECT_EQ(first.waitText, QStringLiteral("3m"));
    EXPECT_EQ(first.buttonLabel, QStringLiteral("Start preparing"));
    ASSERT_EQ(first.items.size(), 3);
    EXPECT_EQ(first.items[0].quantity, QStringLiteral("2"));
    EXPECT_EQ(first.items[0].name, QStringLiteral("Latte"));
    EXPECT_EQ(first.items[0].notes, QStringLiteral("oat milk"));
    // A fraction stays as it is, while the whole 2 above shows no decimals.
    EXPECT_EQ(first.items[1].quantity, QStringLiteral("1.5"));
    EXPECT_EQ(first.items[1].name, QStringLiteral("Tea"));
    EXPECT_EQ(first.items[2].name, QStringLiteral("Item"));
    EXPECT_TRUE(first.items[2].notes.isEmpty());

    // No number, no table, no items, no id: "#" alone, the type alone, an empty ticket, no step.
    const KdsTicketView &second = ticket(1)->view();
    EXPECT_EQ(second.title, QStringLiteral("#"));
    EXPECT_EQ(second.typeText, QStringLiteral("Takeaway"));
    EXPECT_TRUE(second.items.isEmpty());
    EXPECT_EQ(second.buttonLabel, QStringLiteral("Done"));
    EXPECT_FALSE(ticket(1)->button()->isEnabled());
    office.clearRequests();
    // Called past the disabled button, this shows that the page itself refuses to step an order
    // without an id.
    screen->_advance(screen->orders().at(1));
    test::clickWidget(ticket(1)->button());
    // Gives a request sent by mistake time to reach the log before the count of none is taken.
    test::spinFor(50);
    EXPECT_EQ(office.requestCount("PATCH", QStringLiteral("*")), 0);
}

TEST_F(KdsScreenTest, StepLabelsAndTheStatusEachSends)
{
    struct Case {
        QJsonValue status;
        QString label;
        QString sent;
    };
    // The three kitchen steps each lead to the next one. Served, unknown and absent statuses share
    // the label "Done" and send "served".
    const QList<Case> cases{{QStringLiteral("pending"), QStringLiteral("Start preparing"), QStringLiteral("preparing")},
                            {QStringLiteral("preparing"), QStringLiteral("Ready"), QStringLiteral("ready")},
                            {QStringLiteral("ready"), QStringLiteral("Delivered"), QStringLiteral("served")},
                            {QStringLiteral("served"), QStringLiteral("Done"), QStringLiteral("served")},
                            {QStringLiteral("cooking"), QStringLiteral("Done"), QStringLiteral("served")},
                            {QJsonValue(), QStringLiteral("Done"), QStringLiteral("served")}};
    QJsonArray orders;
    for (int i = 0; i < cases.size(); ++i) {
        QJsonObject o{{QStringLiteral("id"), QStringLiteral("k%1").arg(i)}};
        if (!cases[i].status.isNull())
            o.insert(QStringLiteral("kitchenStatus"), cases[i].status);
        orders.append(o);
    }
    serve(orders);
    // The usual route would drop an order once it is served and shift those behind it. This one
    // returns them all, so index i stays order k plus i through the loop.
    office.router().get(QStringLiteral("/kds/orders"), [](BackOfficeRequest &req) {
        return BackOfficeReply::data(req.office.collection(TestBackOffice::kKdsOrders));
    });
    open();
    ASSERT_TRUE(loaded(int(cases.size())));
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ticket(i)->button()->text(), cases[i].label) << i;
        // The log is emptied each round, so the single PATCH found below belongs to this order.
        office.clearRequests();
        // Steps the order through the page and not its button, so the sent status is checked
        // whatever state the button is in.
        screen->_advance(screen->orders().at(i));
        ASSERT_TRUE(
            test::waitUntil([&] { return !screen->isBusy(QStringLiteral("k%1").arg(i)); }, test::kSlowMachineMs));
        const auto patches = office.requests("PATCH", QStringLiteral("/kds/orders/:id/status"));
        ASSERT_EQ(patches.size(), 1) << i;
        EXPECT_EQ(patches[0].path, QStringLiteral("/kds/orders/k%1/status").arg(i));
        EXPECT_EQ(patches[0].json().object(), (QJsonObject{{QStringLiteral("status"), cases[i].sent}})) << i;
    }
}

TEST_F(KdsScreenTest, AStepIsSentOnceThenTheListIsReadAgain)
{
    serve({order(QStringLiteral("7"), QStringLiteral("pending"), {{QStringLiteral("createdAt"), at(-60)}})});
    open();
    ASSERT_TRUE(loaded(1));
    // The delay holds the step open long enough to look at the busy state and press again.
    office.setFault("PATCH", QStringLiteral("/kds/orders/:id/status"), BackOfficeFault::delayed(300));
    office.clearRequests();

    QPushButton *button = ticket(0)->button();
    press(0);
    // Busy: the button is disabled and turns into a spinner, so the second press meets nothing.
    EXPECT_TRUE(screen->isBusy(QStringLiteral("7")));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(button->findChild<Spinner *>()->isVisible());
    // Falls within the delay; the log below shows that it sent nothing.
    test::clickWidget(button);

    ASSERT_TRUE(test::waitUntil([&] { return !screen->isBusy(QStringLiteral("7")); }, test::kSlowMachineMs));
    const QList<LoggedRequest> log = office.requests();
    // Exactly two requests: the step, then the read. The order stays busy until the reload has
    // landed, so the log and the new label can be checked without another wait.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, "PATCH");
    EXPECT_EQ(log[0].path, QStringLiteral("/kds/orders/7/status"));
    EXPECT_EQ(log[0].json().object(), (QJsonObject{{QStringLiteral("status"), QStringLiteral("preparing")}}));
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_EQ(log[1].path, QStringLiteral("/kds/orders"));
    // The silent reload replaced the grid without the spinner.
    ASSERT_EQ(screen->tickets().size(), 1);
    EXPECT_EQ(ticket(0)->button()->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(ticket(0)->button()->isEnabled());

    // Without the delay the remaining steps run at full speed. Each waits for the label of the
    // last one, since a press on a busy button would be lost.
    office.clearFault(QStringLiteral("/kds/orders/:id/status"));
    press(0);
    ASSERT_TRUE(test::waitUntil([&] { return ticket(0)->button()->text() == QStringLiteral("Delivered"); },
                                test::kSlowMachineMs));
    press(0);
    // Served orders leave the list on the next read.
    ASSERT_TRUE(loaded(0));
    EXPECT_EQ(named<QLabel>(QStringLiteral("kdsEmpty"))->text(), QStringLiteral("No kitchen orders right now"));
    // Steps that succeed are silent; only a failed one raises a toast.
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(KdsScreenTest, AFailedStepIsAToastAndNoReload)
{
    // The second id is a path segment that means "one level up", used at the end of the test.
    serve(
        {order(QStringLiteral("7"), QStringLiteral("pending")), order(QStringLiteral(".."), QStringLiteral("ready"))});
    open();
    ASSERT_TRUE(loaded(2));
    office.setFault("PATCH", QStringLiteral("/kds/orders/:id/status"),
                    BackOfficeFault::withStatus(503, R"({"message":"Exception: kitchen printer offline"})"));
    office.clearRequests();
    press(0);
    ASSERT_TRUE(test::waitUntil([&] { return !toasts().isEmpty(); }, test::kSlowMachineMs));
    // A toast drops the "Exception:" prefix from the server's message.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("kitchen printer offline")});
    // The refused step leaves the list alone, so the ticket keeps its old label and can be pressed
    // again at once.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/kds/orders")), 0);
    EXPECT_FALSE(screen->isBusy(QStringLiteral("7")));
    EXPECT_TRUE(ticket(0)->button()->isEnabled());
    EXPECT_EQ(ticket(0)->button()->text(), QStringLiteral("Start preparing"));
    EXPECT_EQ(office.record(TestBackOffice::kKdsOrders, QStringLiteral("7"))->value(QStringLiteral("kitchenStatus")),
              QStringLiteral("pending"));

    // An id that would climb the path never leaves the program; its refusal is the toast.
    press(1);
    ASSERT_TRUE(test::waitUntil([&] { return toasts().size() == 2; }, test::kSlowMachineMs));
    EXPECT_TRUE(toasts().last().contains(QStringLiteral("\"..\""))) << toasts().last().toStdString();
    // The one PATCH is the first order's, the one that failed with 503; the count would be 2 if
    // the second had been sent.
    EXPECT_EQ(office.requestCount("PATCH", QStringLiteral("*")), 1);
    EXPECT_FALSE(screen->isBusy(QStringLiteral("..")));
}

TEST_F(KdsScreenTest, PollingKeepsTheGridAndAFailedPollHidesItUntilTheNextOne)
{
    serve({order(QStringLiteral("1"), QStringLiteral("pending"))});
    // Only the opening read is slowed, so the spinner can be seen before the answer comes.
    office.setFault("GET", QStringLiteral("/kds/orders"), BackOfficeFault::delayed(40).only(1));
    open(kPollAFailureStaysFor);
    EXPECT_TRUE(screen->loading());
    EXPECT_TRUE(named<Spinner>(QStringLiteral("kdsLoading"))->isVisible());
    ASSERT_TRUE(loaded(1));

    // A silent poll never shows the spinner; a failed one puts its text in place of the tickets.
    office.setFault("GET", QStringLiteral("/kds/orders"),
                    BackOfficeFault::withStatus(500, R"({"message":"kitchen service down"})").only(1));
    ASSERT_TRUE(test::waitUntil([&] { return screen->error().has_value(); }, test::kSlowMachineMs));
    EXPECT_FALSE(screen->loading());
    // The order is kept behind the error text; its ticket is hidden, not removed.
    EXPECT_EQ(screen->orders().size(), 1);
    EXPECT_EQ(named<QLabel>(QStringLiteral("kdsError"))->text(),
              QStringLiteral("Loading failed\nkitchen service down"));
    EXPECT_TRUE(named<QLabel>(QStringLiteral("kdsError"))->isVisible());
    EXPECT_FALSE(ticket(0)->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->error() && ticket(0)->isVisible(); }, test::kSlowMachineMs));

    // The refresh action is a load that shows the spinner.
    office.setFault("GET", QStringLiteral("/kds/orders"), BackOfficeFault::delayed(200).only(1));
    screen->refreshButton()->click();
    EXPECT_TRUE(screen->loading());
    ASSERT_TRUE(loaded(1));
}

TEST_F(KdsScreenTest, APollWhoseAnswerBrokeOffKeepsTheOrdersAndSaysSo)
{
    // Read as an empty list, a kitchen with orders waiting would show none until the next poll.
    serve(
        {order(QStringLiteral("1"), QStringLiteral("pending")), order(QStringLiteral("2"), QStringLiteral("pending"))});
    open();
    ASSERT_TRUE(loaded(2));
    // One answer stops before its closing chunk, the other halfway through its compressed body.
    // Both must count as failed reads and not as a short or empty list.
    for (const AnswerCut cut : {AnswerCut::chunkedBeforeLastChunk, AnswerCut::gzipHalf}) {
        SCOPED_TRACE(int(cut));
        // Spoils a single read, so the second refresh in the round gets a whole answer and clears
        // the error for the next round.
        office.setFault("GET", QStringLiteral("/kds/orders"), BackOfficeFault::cutShort(cut).only(1));
        test::clickWidget(screen->refreshButton());
        ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }, test::kSlowMachineMs));
        ASSERT_TRUE(screen->error().has_value());
        EXPECT_EQ(named<QLabel>(QStringLiteral("kdsError"))->text(),
                  QStringLiteral("Loading failed\nCouldn't reach the server, check your internet"));
        // The orders from the last good answer are still held, although the screen shows the
        // error.
        EXPECT_EQ(screen->orders().size(), 2);
        test::clickWidget(screen->refreshButton());
        ASSERT_TRUE(loaded(2));
        EXPECT_FALSE(screen->error());
    }
}

TEST_F(KdsScreenTest, PollingStopsWithThePageAndLateAnswersChangeNothing)
{
    serve({order(QStringLiteral("1"), QStringLiteral("pending"))});
    open(kFastPoll);
    ASSERT_TRUE(loaded(1));
    // The first read is the opening one, so a fourth proves that the timer keeps firing.
    ASSERT_TRUE(test::waitUntil([&] { return listReads() >= 4; }, test::kSlowMachineMs));

    // A poll in flight when the page goes: its answer lands on nothing.
    office.setFault("GET", QStringLiteral("/kds/orders"), BackOfficeFault::delayed(100));
    const int before = listReads();
    // A new entry in the log means its answer is still held back, so the page is deleted with that
    // read open.
    ASSERT_TRUE(test::waitUntil([&] { return listReads() > before; }, test::kSlowMachineMs));
    delete screen;
    test::spinFor(20); // requests already on the wire reach the log
    const int atClose = listReads();
    // Six intervals make 300 ms. A timer still running would add reads in that time, and the
    // answer held for 100 ms also arrives within it.
    test::spinFor(int(kFastPoll.count()) * 6);
    EXPECT_EQ(listReads(), atClose);
}

TEST_F(KdsScreenTest, AnAnswerUpdatesKeptTicketsInPlaceAndDropsTheGoneOnes)
{
    // Starts from an empty list, so that the tickets below come from applyOrders() alone, with no
    // request in between.
    serve({});
    open();
    ASSERT_TRUE(loaded(0));
    const auto item = [](const char *name) {
        return QJsonArray{QJsonObject{{QStringLiteral("quantity"), 1}, {QStringLiteral("name"), name}}};
    };
    const QJsonObject first = order(QStringLiteral("1"), QStringLiteral("pending"),
                                    {{QStringLiteral("createdAt"), at(-60)}, {QStringLiteral("items"), item("Tea")}});
    screen->applyOrders({first,
                         order(QStringLiteral("2"), QStringLiteral("pending"),
                               {{QStringLiteral("createdAt"), at(-60)}, {QStringLiteral("items"), item("Tea")}}),
                         order(QStringLiteral("3"), QStringLiteral("ready"))});
    // The pictures below need tickets that are laid out and shown, so this waits for one first.
    ASSERT_TRUE(test::waitUntil([&] { return ticket(1)->isVisible(); }));
    // The pointers turn null when a ticket is deleted, which is how the test sees the third one
    // go.
    const QPointer<KdsTicket> one = ticket(0), two = ticket(1), three = ticket(2);
    QWidget *twoItems = two->findChild<QWidget *>(QStringLiteral("kdsItems"));
    const QImage itemsBefore = twoItems->grab().toImage();
    // The top 44 px hold the ticket's band. It is compared apart from the items, so a change in
    // one can't hide a stale picture in the other.
    const QRect band(0, 0, two->width(), 44);
    const QImage bandBefore = two->grab(band).toImage();

    // Order 4 is new and comes first, 2 has a new status, time and item, 1 is unchanged but moves
    // to the end, and 3 is gone.
    const QList<QJsonObject> next{
        order(QStringLiteral("4"), QStringLiteral("pending")),
        order(QStringLiteral("2"), QStringLiteral("preparing"),
              {{QStringLiteral("createdAt"), at(-13 * 60)}, {QStringLiteral("items"), item("Cake")}}),
        first};
    screen->applyOrders(next);
    ASSERT_EQ(screen->tickets().size(), 3);
    // The same pointers at new places: the kept orders were moved, not built again.
    EXPECT_EQ(ticket(1), two.data());
    EXPECT_EQ(ticket(2), one.data());
    EXPECT_EQ(ticket(0)->view().id, QStringLiteral("4"));
    QLayout *grid = named<QWidget>(QStringLiteral("kdsGrid"))->layout();
    // The layout has to hold the tickets in list order too, or the screen would show another order
    // than tickets() reports.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid->itemAt(i)->widget(), ticket(i)) << i;
    // The removed ticket may be deleted later, from the event loop, so its end is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return three.isNull(); }));

    // The kept ticket draws the new state, not only holds it.
    EXPECT_EQ(two->view().waitText, QStringLiteral("13m"));
    // The ticket's left edge is drawn in the accent colour, read at half its height. Thirteen
    // minutes is past the limit of twelve, hence red.
    EXPECT_EQ(two->grab().toImage().pixelColor(1, two->height() / 2), QColor(kFailureRed));
    EXPECT_EQ(two->button()->text(), QStringLiteral("Ready"));
    // name() gives the colour as "#rrggbb", and the property holds it without the "#".
    EXPECT_EQ(two->button()->property("kdsAccent").toString(), QColor(kFailureRed).name().mid(1));
    EXPECT_NE(twoItems->grab().toImage(), itemsBefore);
    EXPECT_NE(two->grab(band).toImage(), bandBefore);

    // The same answer again makes and drops no widgets.
    test::spinFor(20);
    // Counted over the whole program, after leftover deletions had 20 ms to finish. A widget made
    // or lost by a repeated answer would change the number.
    const qsizetype widgets = QApplication::allWidgets().size();
    for (int i = 0; i < 3; ++i) {
        screen->applyOrders(next);
        test::spinFor(10);
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(ticket(1), two.data());
}

// Between two polls the kitchen bumps half its orders and the tills send as many new ones, across several
// rows of the grid: the orders still open keep their tickets, and the one being stepped stays busy; the
// bumped ones go; the grid holds each order once, in the order of the answer.
TEST_F(KdsScreenTest, OrdersThatComeAndGoBetweenTwoPollsKeepTheirTicketsOnce)
{
    constexpr int kOrders = 24;
    QJsonArray first;
    for (int i = 0; i < kOrders; ++i)
        first.append(order(QString::number(i), QStringLiteral("pending"), {{QStringLiteral("createdAt"), at(-60)}}));
    serve(first);
    open();
    ASSERT_TRUE(loaded(kOrders));
    // Remembers each ticket by its order's id, so kept orders can be matched to their old tickets
    // and bumped ones seen to be deleted.
    QHash<QString, QPointer<KdsTicket>> before;
    for (KdsTicket *t : screen->tickets())
        before.insert(t->view().id, t);

    // The odd orders stay, newest first; the even ones are bumped; new ones stand between the kept ones.
    office.setFault("PATCH", QStringLiteral("/kds/orders/:id/status"), BackOfficeFault::delayed(400));
    const QString stepped = QStringLiteral("1"); // in the first row, it moves to the end
    // The orders were served as 0, 1, 2 and so on, so index 1 is the order with id "1".
    press(1);
    ASSERT_TRUE(screen->isBusy(stepped));
    QJsonArray second;
    QStringList ids;
    // Runs 23, 21, down to 1 and adds a new order after each: 23, n23, 21, n21, to 1, n1. That is
    // again 24 orders, with order 1 now at index 22.
    for (int i = kOrders - 1; i > 0; i -= 2) {
        second.append(order(QString::number(i), QStringLiteral("pending"), {{QStringLiteral("createdAt"), at(-60)}}));
        second.append(order(QStringLiteral("n%1").arg(i), QStringLiteral("pending")));
        ids << QString::number(i) << QStringLiteral("n%1").arg(i);
    }
    serve(second);
    // The read is started by hand, since the page's own interval is an hour.
    screen->_load(true);
    // There are 24 tickets before and after, so the size alone would pass at once. The id at index
    // 1 changing from 1 to n23 shows that the new answer is in.
    ASSERT_TRUE(
        test::waitUntil([&] { return screen->tickets().size() == ids.size() && ticket(1)->view().id == ids[1]; },
                        test::kSlowMachineMs));

    QLayout *grid = named<QWidget>(QStringLiteral("kdsGrid"))->layout();
    ASSERT_EQ(grid->count(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ticket(i)->view().id, ids[i]) << i;
        EXPECT_EQ(grid->itemAt(i)->widget(), ticket(i)) << i;
        if (before.contains(ids[i]))
            EXPECT_EQ(ticket(i), before.value(ids[i]).data())
                << ids[i].toStdString() << ": a kept order got a new ticket";
    }
    KdsTicket *busy = ticket(int(ids.indexOf(stepped)));
    // The stepped order has moved from index 1 to 22, and its ticket must still be the same one,
    // spinner included.
    EXPECT_EQ(busy, before.value(stepped).data());
    ASSERT_TRUE(busy->button()->findChild<Spinner *>());
    EXPECT_TRUE(busy->button()->findChild<Spinner *>()->isVisible());
    EXPECT_FALSE(busy->button()->isEnabled());
    // The bumped tickets may go only once the event loop runs, so each is waited for.
    for (int i = 0; i < kOrders; i += 2)
        ASSERT_TRUE(test::waitUntil([&] { return before.value(QString::number(i)).isNull(); })) << i;
    // Laid out and drawn: every order once, each in a cell of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(test::waitUntil([&] { return ticket(int(ids.size()) - 1)->isVisible(); }));
    // Counts the tickets that sit directly on the grid, so one left behind would show up even if
    // tickets() no longer listed it.
    const QList<KdsTicket *> onGrid =
        named<QWidget>(QStringLiteral("kdsGrid"))->findChildren<KdsTicket *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(onGrid.size(), ids.size());
    // A set keeps equal positions once, so two tickets drawn in the same cell would leave fewer
    // than 24 entries.
    std::set<std::pair<int, int>> cells;
    for (KdsTicket *t : onGrid) {
        EXPECT_TRUE(t->isVisible()) << t->view().id.toStdString();
        cells.emplace(t->x(), t->y());
    }
    EXPECT_EQ(cells.size(), ids.size());
    EXPECT_EQ(named<QLabel>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Kitchen display · 24 orders"));
    // The order is free again once the held answer is through, and the same ticket's button works
    // again.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isBusy(stepped); }, test::kSlowMachineMs));
    EXPECT_TRUE(busy->button()->isEnabled());
}

TEST_F(KdsScreenTest, BranchChipsOnlyWhenTheOrdersSpanSeveralBranches)
{
    // A null pointer as the id sends a JSON null, which is not the same as leaving the warehouse
    // out.
    const auto inBranch = [](const char *id, const QJsonValue &name) {
        QJsonObject branch{{QStringLiteral("name"), name}};
        if (id)
            branch.insert(QStringLiteral("id"), QLatin1StringView(id));
        else
            branch.insert(QStringLiteral("id"), QJsonValue::Null);
        return QJsonObject{{QStringLiteral("warehouse"), branch}};
    };
    struct Case {
        const char *name;
        QList<QJsonObject> branches;
        QList<std::optional<QString>> chips;
    };
    // Branches are told apart by id, not by name: "Main" and "North" without ids don't count as
    // two, so no chips appear. With two ids an order shows its branch's name, and one with a null
    // name or without a warehouse still gets no chip.
    const QList<Case> cases{
        {"one branch", {inBranch("wh-1", "Main"), inBranch("wh-1", "Main")}, {std::nullopt, std::nullopt}},
        {"no branch ids", {inBranch(nullptr, "Main"), inBranch(nullptr, "North"), QJsonObject{}}, {{}, {}, {}}},
        {"two branches",
         {inBranch("wh-1", "Main"), inBranch("wh-2", "North"), inBranch("wh-2", QJsonValue::Null), QJsonObject{}},
         {QStringLiteral("Main"), QStringLiteral("North"), std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        QJsonArray orders;
        int i = 0;
        for (const QJsonObject &extra : c.branches)
            orders.append(order(QString::number(++i), QStringLiteral("pending"), extra));
        serve(orders);
        // open() does not remove the earlier page, so this does.
        delete screen;
        open();
        ASSERT_TRUE(loaded(int(orders.size()))) << c.name;
        // The first order of the last case has a name, so its chip is there exactly when the page
        // should see several branches.
        EXPECT_EQ(screen->_multiBranch(), c.chips.first().has_value()) << c.name;
        for (int t = 0; t < c.chips.size(); ++t)
            EXPECT_EQ(ticket(t)->view().chip, c.chips[t]) << c.name << " " << t;
    }
}

TEST_F(KdsScreenTest, OrderTypesFollowTheProcessWideTexts)
{
    test::LanguageScope arabic(QStringLiteral("ar"));
    EXPECT_EQ(KdsScreen::_orderTypeAr(QStringLiteral("takeaway")), QStringLiteral("سفري"));
    EXPECT_EQ(KdsScreen::_orderTypeAr(QStringLiteral("delivery")), QStringLiteral("توصيل"));
    EXPECT_EQ(KdsScreen::_orderTypeAr(QStringLiteral("dine_in")), QStringLiteral("محلي"));
    // An order without a type reads as dine-in.
    EXPECT_EQ(KdsScreen::_orderTypeAr(QString()), QStringLiteral("محلي"));
    // Set up inside the Arabic scope, which is still alive; the newer scope decides the texts.
    test::LanguageScope english(QStringLiteral("en"));
    EXPECT_EQ(KdsScreen::_orderTypeAr(QStringLiteral("takeaway")), QStringLiteral("Takeaway"));
}

// Tickets side by side start their items on one line: a ticket whose band needs a second line (its table,
// its branch) gives its neighbours the same band, read from the drawn picture, in both languages.
TEST_F(KdsScreenTest, EveryTicketsBandIsAsTallAsTheTallest)
{
    const test::ThemeScope theme;
    // A null table leaves the number out, so that ticket's type stands alone.
    const auto inBranch = [](const char *id, const char *name, const char *type, const char *table) {
        QJsonObject extra{{QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("id"), QLatin1StringView(id)},
                                                                    {QStringLiteral("name"), QLatin1StringView(name)}}},
                          {QStringLiteral("orderType"), QLatin1StringView(type)}};
        if (table)
            extra.insert(QStringLiteral("tableNumber"), QLatin1StringView(table));
        return extra;
    };
    // Two branch ids among the three orders bring up the chips. The first order has the longest
    // branch name and a table as well, so its band needs the most room.
    serve({order(QStringLiteral("1001"), QStringLiteral("pending"), inBranch("wh-1", "Main branch", "dine_in", "4")),
           order(QStringLiteral("1002"), QStringLiteral("ready"), inBranch("wh-2", "North", "takeaway", nullptr)),
           order(QStringLiteral("1003"), QStringLiteral("preparing"), inBranch("wh-1", "Main", "delivery", nullptr))});
    for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        useLanguage(language);
        host->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        // The page is built anew for each language, after both the texts and the host's direction
        // are set.
        delete screen;
        open();
        ASSERT_TRUE(loaded(3)) << language.toStdString();
        // The bands are measured from pictures, so the layout is settled first and the 50 ms leave
        // time for what follows from it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::spinFor(50);
        test::keepForReview(host, QStringLiteral("kitchen-tickets-") + language);
        // The band's tint ends where the first white row of the ticket's middle column starts.
        QList<int> bands;
        for (KdsTicket *t : screen->tickets()) {
            const QImage picture = t->grab().toImage();
            // Starts 3 px down, past the ticket's top edge, and stops at the picture's end if no
            // white is found.
            int y = 3;
            while (y < picture.height() && picture.pixelColor(picture.width() / 2, y) != QColor(Qt::white))
                ++y;
            bands.append(y);
        }
        ASSERT_EQ(bands.size(), 3);
        // No tolerance here: one pixel of difference would already put the first items of
        // neighbouring tickets on different lines.
        EXPECT_EQ(bands[1], bands[0]) << language.toStdString();
        EXPECT_EQ(bands[2], bands[0]) << language.toStdString();
    }
}
} // namespace
} // namespace tamrik
