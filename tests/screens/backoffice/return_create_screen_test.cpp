/*
 * Drives a ReturnCreateScreen against a test back office, from loading a sale's lines to sending
 * the return. A test seeds a sale, opens the screen through openLoaded(), changes quantities with
 * the step buttons or the dialog, and submits. It then checks the logged requests, the toasts and
 * the page stack, which the tests share through the fixture. Seeding and faults must come before
 * the request they should affect, and results are awaited with waitUntil because answers arrive
 * later.
 */
#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "screens/backoffice/back_office_list_fixture.h"
#include "screens/backoffice/return_create_screen.h"

#include <QPushButton>
#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class ReturnCreateScreenTest : public BackOfficeListTest
{
protected:
    // Set anew by each openLoaded() call. Finding it on top of the stack again is how the tests
    // know that the return screen has closed.
    QWidget *details = nullptr; // the page underneath, as the sale details would be

    // A sale of the service whose lines are returnable up to their quantity.
    void seedSale(const QJsonArray &items)
    {
        // The id must equal the one openLoaded() gives the screen. This adds a record and replaces
        // none, so a test that seeds a second sale empties the collection first.
        office.addRecord(TestBackOffice::kSales, {{QStringLiteral("id"), QStringLiteral("sale-1")},
                                                  {QStringLiteral("invoiceNumber"), QStringLiteral("INV-0042")},
                                                  {QStringLiteral("taxRate"), 0},
                                                  {QStringLiteral("items"), items}});
    }
    // The total follows from a unit price of 10, so a quantity of 2.5 gives 25. Without a name the
    // key is left out altogether, which lets a test supply the name through the product instead.
    static QJsonObject line(const QString &id, double quantity, const QString &name = {})
    {
        QJsonObject l{{QStringLiteral("id"), id},
                      {QStringLiteral("quantity"), quantity},
                      {QStringLiteral("totalPrice"), quantity * 10}};
        if (!name.isEmpty())
            l.insert(QStringLiteral("name"), name);
        return l;
    }

    // Pushes the details first so that closing the screen leads back to them. The wait ends when
    // loading stops, whether lines, an error or an empty message follow, so the failure test can
    // use it too.
    ReturnCreateScreen *openLoaded()
    {
        details = new QWidget;
        stack->push(details);
        auto *screen = new ReturnCreateScreen(scope(), QStringLiteral("sale-1"));
        screen->setInvoiceNumber(QStringLiteral("INV-0042"));
        stack->push(screen);
        EXPECT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
        return screen;
    }
    // click() does nothing on a disabled button, so surplus taps cannot push a quantity past a
    // limit that has disabled the button.
    static void tap(QAbstractButton *button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            button->click();
    }
    // Counts every POST logged so far, refused ones included.
    QList<LoggedRequest> posted() { return office.requests("POST", QStringLiteral("/returns")); }
};

} // namespace

// Three lines cover the cases: l1 with a fractional quantity, l2 named only through its product,
// and l3 with nothing to return, which must not be listed.
TEST_F(ReturnCreateScreenTest, StepsStopAtAFractionalMaximumAndOnlyReturnableLinesShow)
{
    QJsonObject cake = line(QStringLiteral("l2"), 3);
    cake.insert(QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Cake")}});
    seedSale({line(QStringLiteral("l1"), 2.5, QStringLiteral("Tea")), cake, line(QStringLiteral("l3"), 0)});
    ReturnCreateScreen *screen = openLoaded();
    EXPECT_EQ(screen->titleBar()->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("Return from INV-0042"));
    ASSERT_EQ(screen->lineIds(), QStringList({QStringLiteral("l1"), QStringLiteral("l2")}));
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("returnLine_l2"))
                    ->findChildren<QLabel *>()
                    .first()
                    ->text()
                    .contains(QStringLiteral("Cake")));

    QStringList shown;
    QToolButton *plus = screen->plusButton(QStringLiteral("l1"));
    EXPECT_FALSE(screen->minusButton(QStringLiteral("l1"))->isEnabled());
    // The limit of five ends the loop even if the button never becomes disabled; the comparison
    // below then fails instead of the test hanging.
    while (plus->isEnabled() && shown.size() < 5) {
        tap(plus);
        shown.append(screen->quantityButton(QStringLiteral("l1"))->text());
    }
    // From 0 the steps give 1 and 2; the next would be 3, so it stops at the maximum of 2.5 and
    // the button is disabled.
    EXPECT_EQ(shown, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2.5")}));
    EXPECT_EQ(screen->quantity(QStringLiteral("l1")), 2.5);
    // Three taps bring 2.5 down to exactly 0, not below it, although the maximum is not a whole
    // number of steps.
    tap(screen->minusButton(QStringLiteral("l1")), 3);
    EXPECT_EQ(screen->quantityButton(QStringLiteral("l1"))->text(), QStringLiteral("0"));
    EXPECT_FALSE(screen->minusButton(QStringLiteral("l1"))->isEnabled());
    EXPECT_TRUE(plus->isEnabled());
}

// The lines are touched in the order l2, l3, l1, unlike the sale's l1, l2, l3, so the expected
// body shows which order is used. With l3 back at 0, l2 with 2 and l1 with 1 remain.
TEST_F(ReturnCreateScreenTest, TheReturnListsLinesInFirstChangeOrderSendsOnceAndClosesOnlyItself)
{
    seedSale({line(QStringLiteral("l1"), 2, QStringLiteral("Tea")),
              line(QStringLiteral("l2"), 3, QStringLiteral("Cake")),
              line(QStringLiteral("l3"), 1, QStringLiteral("Juice"))});
    ReturnCreateScreen *screen = openLoaded();
    tap(screen->plusButton(QStringLiteral("l2")), 2);
    tap(screen->plusButton(QStringLiteral("l3")));
    tap(screen->plusButton(QStringLiteral("l1")));
    tap(screen->minusButton(QStringLiteral("l3"))); // back to 0: left out

    // A double tap: the second finds the request under way.
    screen->_submit();
    // Called directly because a click would stop at the disabled confirm button; this way the
    // second call reaches _submit() itself.
    screen->_submit();
    EXPECT_TRUE(screen->sending());
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    // Success closes the screen, so from here on the test reads the log and the toasts and no
    // longer touches the screen pointer.
    ASSERT_TRUE(waitUntil([&] { return stack->top() == details; }, kSlowMachineMs));
    ASSERT_EQ(posted().size(), 1);
    const QJsonObject body = posted().first().json().object();
    EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("sale"));
    EXPECT_EQ(body.value(QStringLiteral("saleId")).toString(), QStringLiteral("sale-1"));
    EXPECT_EQ(
        body.value(QStringLiteral("items")).toArray(),
        QJsonArray({QJsonObject{{QStringLiteral("lineId"), QStringLiteral("l2")}, {QStringLiteral("quantity"), 2}},
                    QJsonObject{{QStringLiteral("lineId"), QStringLiteral("l1")}, {QStringLiteral("quantity"), 1}}}));
    EXPECT_EQ(toasts(), QStringList({QStringLiteral("Return created successfully ✅")}));
}

TEST_F(ReturnCreateScreenTest, AReturnAnsweredAfterTheUserLeftClosesNothingElse)
{
    seedSale({line(QStringLiteral("l1"), 2, QStringLiteral("Tea"))});
    ReturnCreateScreen *screen = openLoaded();
    QWidget *next = new QWidget;
    tap(screen->plusButton(QStringLiteral("l1")));
    // The delay keeps the answer back until the screen has been popped and the next page pushed,
    // so it arrives with another page on top.
    office.setFault("POST", QStringLiteral("/returns"), BackOfficeFault::delayed(300));
    screen->_submit();
    stack->pop(screen); // back to the details, which open another page meanwhile
    stack->push(next);
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(toasts(), QStringList({QStringLiteral("Return created successfully ✅")}));
    EXPECT_EQ(stack->top(), next);
    // The details and the next page make two of the three; the third was on the stack before
    // openLoaded(). A late answer that popped once more would leave two.
    EXPECT_EQ(stack->depth(), 3);
}

// The maximum is 3. Numbers outside 0 to 3 move to the nearer end, so 7 gives 3 and -2 gives 0,
// while spaces around a number are ignored. Text that is not read as a number still closes the
// dialog but keeps the quantity: "abc" leaves the 3 set by "7", and "1,5" leaves the 0 set by
// "-2".
TEST_F(ReturnCreateScreenTest, TypedQuantitiesAreClampedAndUnreadableTextChangesNothing)
{
    seedSale({line(QStringLiteral("l1"), 3, QStringLiteral("Tea"))});
    ReturnCreateScreen *screen = openLoaded();
    struct Case {
        QString typed;
        double expected;
    };
    // In order: each case starts from the quantity the one before left.
    const QList<Case> cases{{QStringLiteral(" 1.5 "), 1.5}, {QStringLiteral("7"), 3},   {QStringLiteral("abc"), 3},
                            {QStringLiteral("١"), 3},       {QStringLiteral("nan"), 3}, {QStringLiteral("inf"), 3},
                            {QStringLiteral("-2"), 0},      {QStringLiteral("1,5"), 0}, {QStringLiteral("2"), 2}};
    for (const Case &c : cases) {
        tap(screen->quantityButton(QStringLiteral("l1")));
        // Waiting for exactly one dialog also makes sure that first() below is the one just
        // opened.
        ASSERT_TRUE(waitUntil([&] { return dialogs().size() == 1; }, kSlowMachineMs)) << c.typed.toStdString();
        QDialog *dialog = dialogs().first(); // the one before may still wait for its deletion
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("returnQuantityField"));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("0 - 3"));
        // The dialog opens with the current quantity, written as the button would show it, so
        // saving without typing starts from what is already chosen.
        EXPECT_EQ(field->text(), ReturnCreateScreen::quantityLabel(screen->quantity(QStringLiteral("l1"))));
        field->setText(c.typed);
        dialog->findChild<QPushButton *>(QStringLiteral("returnQuantitySave"))->click();
        ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
        EXPECT_EQ(screen->quantity(QStringLiteral("l1")), c.expected) << c.typed.toStdString();
    }
    // Cancel must drop the typed 1 and keep the 2 left by the last case.
    tap(screen->quantityButton(QStringLiteral("l1")));
    ASSERT_TRUE(waitUntil([&] { return dialogs().size() == 1; }, kSlowMachineMs));
    dialogs().first()->findChild<QLineEdit *>(QStringLiteral("returnQuantityField"))->setText(QStringLiteral("1"));
    dialogs().first()->findChild<QPushButton *>(QStringLiteral("returnQuantityCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(screen->quantity(QStringLiteral("l1")), 2);
}

// Goes through a load that fails, a sale with nothing to return, and a return that is refused once
// and then accepted.
TEST_F(ReturnCreateScreenTest, FailuresShowTheirTextsAndARefusedReturnCanBeSentAgain)
{
    const QString selectFirst = QStringLiteral("Select a quantity to return at least one item");
    {
        // A returnable answer that is not a list.
        office.setFault(QStringLiteral("/returns/returnable"),
                        BackOfficeFault::withStatus(200, QByteArrayLiteral("{\"data\":{\"lineId\":\"l1\"}}")));
        ReturnCreateScreen *screen = openLoaded();
        EXPECT_TRUE(screen->body()->messageLabel()->text().startsWith(QStringLiteral("Couldn't load items\n")))
            << screen->body()->messageLabel()->text().toStdString();
        // The heading alone is not enough: some text about the failure has to follow it.
        EXPECT_GT(screen->body()->messageLabel()->text().size(), QStringLiteral("Couldn't load items\n").size());
        // The button stays clickable without any quantity chosen, and answers with a hint instead
        // of a request.
        screen->confirmButton()->click();
        EXPECT_EQ(toasts(), QStringList({selectFirst}));
        EXPECT_TRUE(posted().isEmpty());
        stack->pop(details);
        // The fault has no limit on its uses, so it must be cleared before the next screen loads.
        office.clearFaults();
    }
    seedSale({line(QStringLiteral("l1"), 0, QStringLiteral("Tea"))});
    EXPECT_EQ(openLoaded()->body()->messageLabel()->text(), QStringLiteral("No returnable items in this invoice"));
    stack->pop(details);

    // Removes the earlier sale-1, whose line had quantity 0, so that the new record is the only
    // one with that id.
    office.setCollection(TestBackOffice::kSales, {});
    seedSale({line(QStringLiteral("l1"), 2, QStringLiteral("Tea"))});
    ReturnCreateScreen *screen = openLoaded();
    tap(screen->plusButton(QStringLiteral("l1")));
    // Limited to one use: the first POST gets the 422 and the second goes through, which is why
    // two requests are logged at the end.
    office.setFault("POST", QStringLiteral("/returns"),
                    BackOfficeFault::withStatus(422, QByteArrayLiteral("{\"message\":\"window closed\"}")).only(1));
    screen->_submit();
    ASSERT_TRUE(waitUntil([&] { return !screen->sending(); }, kSlowMachineMs));
    // Takes the last toast because the hint from the first part may still be in the list.
    const QString refusal = toasts().last();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Couldn't create the return: "))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("window closed"))) << refusal.toStdString();
    EXPECT_EQ(stack->top(), screen);
    // The chosen quantity survives the refusal, so the second _submit() can send the same return
    // without any new input.
    EXPECT_EQ(screen->quantity(QStringLiteral("l1")), 1);
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    screen->_submit();
    ASSERT_TRUE(waitUntil([&] { return stack->top() == details; }, kSlowMachineMs));
    EXPECT_EQ(posted().size(), 2);
}
