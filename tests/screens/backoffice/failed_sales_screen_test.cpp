/*
 * Checks the page of sales the server turned down, working on the fixture's real store instead of
 * served data. Each test puts sales or a broken file into the store, opens the page and waits
 * until its body stops loading. It then works the buttons as a cashier would and compares the
 * list, the toasts and the store itself. Deleting and resending both load the list anew, so a test
 * waits for the toast and then for reloaded() before it reads the titles.
 */
#include "components/loading_body.h"
#include "screens/backoffice/back_office_list_fixture.h"
#include "screens/backoffice/failed_sales_screen.h"
#include "support/time_zone_scope.h"

#include <QPushButton>
#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class FailedSalesScreenTest : public BackOfficeListTest
{
protected:
    // Held as a member, the zone is in force for the whole test. A sale made at 09:05 local time
    // is thus printed as 09:05 on any machine.
    TimeZoneScope riyadh{"Asia/Riyadh"};

    // Uses EXPECT because a function that returns a value can't contain ASSERT; after a timeout
    // the test carries on with the page as it is.
    FailedSalesScreen *openLoaded()
    {
        auto *screen = openPage<FailedSalesScreen>();
        EXPECT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
        return screen;
    }
    static QStringList titles(FailedSalesScreen *screen)
    {
        QStringList out;
        for (QLabel *l : screen->listContent()->findChildren<QLabel *>(QStringLiteral("failedSaleTitle")))
            out.append(test::withoutBidiMarks(l->text()));
        return out;
    }
    // Returns void so that it may use ASSERT, which ends only this helper and not the test that
    // called it.
    void reloaded(FailedSalesScreen *screen)
    {
        ASSERT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
    }
};

} // namespace

TEST_F(FailedSalesScreenTest, ListsTheFailedSalesDeletesOnlyAfterHazfAndResendsTheRest)
{
    // The two sales differ in total and in refusals, so the list shows which one a step removed.
    PendingSale first = queued(QStringLiteral("f1"), {}, 5);
    first.totalAmount = 12.5;
    first.createdAt = QDateTime(QDate(2025, 3, 3), QTime(9, 5), Qt::LocalTime);
    await(store.addFailed(first));
    await(store.addFailed(queued(QStringLiteral("f2"), {}, 20)));
    FailedSalesScreen *screen = openLoaded();
    EXPECT_EQ(titles(screen), QStringList({QStringLiteral("12.50 ر.س · cash"), QStringLiteral("10.00 ر.س · cash")}));
    EXPECT_EQ(
        test::withoutBidiMarks(screen->listContent()->findChild<QLabel *>(QStringLiteral("failedSaleDetails"))->text()),
        QStringLiteral("التاريخ: 2025-03-03 09:05\nمحاولات الرفض: 5"));

    // Finds the row by the sale's id, not its position. It waits for exactly one dialog, so an
    // earlier one must be closed before the next call.
    auto deleteFirst = [&] {
        clickWidget(screen->listContent()
                        ->findChild<QWidget *>(QStringLiteral("failedSale_f1"))
                        ->findChild<QToolButton *>(QStringLiteral("failedSaleDelete")));
        EXPECT_TRUE(waitUntil([&] { return dialogs().size() == 1; }, kSlowMachineMs));
    };
    deleteFirst();
    dialogs().first()->reject(); // closed without a button
    spinFor(50);
    // Reads the store and not the page: a dismissed dialog must leave both sales on disk.
    EXPECT_EQ(await(store.loadFailed()).size(), 2);

    deleteFirst();
    clickWidget(dialogs().first()->findChild<QPushButton *>(QStringLiteral("failedSaleDeleteConfirm")));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("تم الحذف")); }, kSlowMachineMs));
    reloaded(screen);
    EXPECT_EQ(titles(screen), QStringList({QStringLiteral("10.00 ر.س · cash")}));

    clickWidget(screen->resendButton());
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("أُعيدت المبيعات إلى قائمة المزامنة")); },
                          kSlowMachineMs));
    reloaded(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLabel *>(QStringLiteral("failedSalesEmpty"))->isVisible(); },
                          kSlowMachineMs));
    // An empty page alone would not prove the resend; the sale must also have left the failed list
    // in the store.
    EXPECT_TRUE(await(store.loadFailed()).isEmpty());
}

TEST_F(FailedSalesScreenTest, AnUnreadableListSaysSoAndKeepsResendAll)
{
    // The file is valid JSON, but its "items" is a number where a list belongs. It is written
    // before the page opens and reads it.
    QFile file(filePath(QStringLiteral("failed.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"items": 5})");
    file.close();
    FailedSalesScreen *screen = openLoaded();
    EXPECT_EQ(screen->body()->currentWidget(), screen->body()->messageLabel());
    EXPECT_TRUE(screen->body()->messageLabel()->text().startsWith(QStringLiteral("تعذّر قراءة المبيعات الفاشلة\n")))
        << screen->body()->messageLabel()->text().toStdString();
    // Resending stays on offer even though the page could not list what there is to resend.
    EXPECT_TRUE(screen->resendButton()->isEnabled());
}

TEST_F(FailedSalesScreenTest, ResendAllWithNothingFailedStillSaysSo)
{
    FailedSalesScreen *screen = openLoaded();
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("failedSalesEmpty"))->isVisible());
    // With no sales to move, the press still ends in the same toast as a real resend.
    clickWidget(screen->resendButton());
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("أُعيدت المبيعات إلى قائمة المزامنة")); },
                          kSlowMachineMs));
}
