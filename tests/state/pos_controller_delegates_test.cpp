// Sales history with the queue, one sale by id, customer changes and the forwarding delegates.
#include "support/pos_controller_fixture.h"

#include <QSignalSpy>

#include <algorithm>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Starts every test with an initialised controller, so products and customers are already loaded
// before a test begins to break the connection.
class DelegatesTest : public PosControllerTest
{
protected:
    void SetUp() override
    {
        PosControllerTest::SetUp();
        await(pos->init());
    }
    // Puts a sale straight into the service's collection without a checkout, so the controller has
    // no local trace of it. The invoice number is derived from the id: B becomes INV-B.
    QJsonObject serviceSale(const QString &id, const QString &createdAt)
    {
        return office.addRecord(TestBackOffice::kSales, {{QStringLiteral("id"), id},
                                                         {QStringLiteral("invoiceNumber"), QStringLiteral("INV-") + id},
                                                         {QStringLiteral("createdAt"), createdAt},
                                                         {QStringLiteral("totalAmount"), 10},
                                                         {QStringLiteral("items"), QJsonArray()}});
    }
};

} // namespace

TEST_F(DelegatesTest, RecentSalesMergeTheQueueWithoutDuplicates)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString today = now.toString(Qt::ISODateWithMs);
    // Before B, and still today also just after midnight: the list asks for today's sales only.
    const QDateTime earlier = std::max(now.addSecs(-300), QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC());
    serviceSale(QStringLiteral("A"), earlier.toString(Qt::ISODateWithMs));
    serviceSale(QStringLiteral("B"), today);
    PendingSale c = queued(QStringLiteral("C"));
    // A minute ahead of the others, so C sorts first however slowly the setup runs. It is in local
    // time while the service's sales are in UTC, which does not matter because the instants are
    // compared.
    c.createdAt = QDateTime::currentDateTime().addSecs(60);
    // The same id as a sale the service already has, as happens when a sale was stored but its
    // queue entry is still there. It must not show up twice.
    PendingSale bCopy = queued(QStringLiteral("B"));
    enqueueAll({c, bCopy});

    QList<Sale> list = await(pos->recentSales());
    QStringList ids;
    for (const Sale &s : list)
        ids.append(s.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(list[1].invoiceNumber, QStringLiteral("INV-B")); // the service's form of B
    EXPECT_FALSE(
        office.requests("GET", QStringLiteral("/sales")).first().queryValue(QStringLiteral("startDate"))->isEmpty());

    // With the service out of reach the list is built from the queue alone: C and the queued copy
    // of B remain, while A, known only to the service, is gone. Unsynced sales carry a waiting
    // label in place of an invoice number.
    office.setFault(QStringLiteral("/sales"), BackOfficeFault::dropped());
    list = await(pos->recentSales());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, QStringLiteral("C"));
    EXPECT_EQ(list[0].invoiceNumber, QStringLiteral("بانتظار المزامنة"));
}

TEST_F(DelegatesTest, SaleByIdFallsBackToTheQueueWithNames)
{
    QJsonObject payload = cashPayload(QStringLiteral("Q"));
    payload.insert(QStringLiteral("paymentMethod"), QStringLiteral("card"));
    // One line for each way to find a name: given in the line, looked up by product id, and a
    // general word when the id matches no product. The last line also has its quantity as text,
    // which must still be read as 3.
    payload.insert(QStringLiteral("items"),
                   QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Bag")},
                                          {QStringLiteral("quantity"), 2},
                                          {QStringLiteral("unitPrice"), 1.5},
                                          {QStringLiteral("discountAmount"), 0.5},
                                          {QStringLiteral("notes"), QStringLiteral("n")}},
                              QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-003")},
                                          {QStringLiteral("quantity"), 1},
                                          {QStringLiteral("unitPrice"), 4}},
                              QJsonObject{{QStringLiteral("productId"), QStringLiteral("gone")},
                                          {QStringLiteral("quantity"), "3"}}});
    enqueueAll({queued(QStringLiteral("Q"), payload)});
    // Every route is cut off, so both the sale and the product's name have to come from what the
    // controller already holds.
    office.setFault(QStringLiteral("*"), BackOfficeFault::dropped());

    const Sale s = await(pos->saleById(QStringLiteral("Q")));
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("بانتظار المزامنة"));
    EXPECT_EQ(s.paymentMethod, QStringLiteral("card"));
    ASSERT_EQ(s.items.size(), 3);
    EXPECT_EQ(s.items[0].name, QStringLiteral("Bag"));
    // 2 × 1.5 less the discount of 0.5.
    EXPECT_DOUBLE_EQ(s.items[0].totalPrice, 2.5);
    EXPECT_EQ(s.items[0].notes, QStringLiteral("n"));
    QString teaName;
    for (const Product &p : pos->products())
        if (p.id == QStringLiteral("prd-003"))
            teaName = p.name;
    EXPECT_EQ(s.items[1].name, teaName);
    EXPECT_EQ(s.items[2].name, QStringLiteral("صنف"));
    EXPECT_EQ(s.items[2].quantity, 3);

    // An id found neither at the service nor in the queue is an error, not an empty sale. Its
    // exact type is left open.
    EXPECT_ANY_THROW(await(pos->saleById(QStringLiteral("nowhere"))));
}

TEST_F(DelegatesTest, CustomerChangesNotifyOnlyAfterAGoodReload)
{
    QSignalSpy spy(pos.get(), &PosController::changed);
    const Customer created = await(
        pos->createCustomer({{QStringLiteral("name"), QStringLiteral("New")}, {QStringLiteral("phone"), "0500"}}));
    EXPECT_EQ(spy.count(), 1);
    const auto names = [&] {
        QStringList out;
        for (const Customer &c : pos->customers())
            out.append(c.name);
        return out;
    };
    EXPECT_TRUE(names().contains(QStringLiteral("New")));

    spy.clear();
    // Only the reload is made to fail; the update goes out with another method and still succeeds.
    office.setFault("GET", QStringLiteral("/customers"), BackOfficeFault::withStatus(500));
    const Customer updated =
        await(pos->updateCustomer(created.id, {{QStringLiteral("name"), QStringLiteral("Renamed")}}));
    // The returned customer comes from the answer to the change itself, so it is right even though
    // the reload failed.
    EXPECT_EQ(updated.name, QStringLiteral("Renamed"));
    // The list did not change, so listeners have nothing new to fetch.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(names().contains(QStringLiteral("New"))); // the old list stays

    office.clearFaults();
    await(pos->removeCustomer(created.id));
    EXPECT_FALSE(names().contains(QStringLiteral("Renamed")));
    EXPECT_EQ(office.requests("DELETE", QStringLiteral("/customers/:id")).size(), 1);
}

TEST_F(DelegatesTest, DelegatesForwardOnceWithTheirQueries)
{
    struct Case {
        const char *name;
        std::function<void()> call;
        QByteArray method;
        QString pattern;
        QList<QPair<QString, QString>> query;
    };
    for (const QString &p :
         {QStringLiteral("/crm/:kind"), QStringLiteral("/returns"), QStringLiteral("/einvoicing/submissions"),
          QStringLiteral("/einvoicing/invoices"), QStringLiteral("/kds/orders"), QStringLiteral("/returns/returnable"),
          QStringLiteral("/crm/memberships/active")})
        office.router().get(p, [](BackOfficeRequest &) { return BackOfficeReply::data(QJsonArray{QJsonObject{}}); });
    const std::vector<Case> cases = {
        {"crmList",
         [&] { EXPECT_EQ(await(pos->crmList(QStringLiteral("leads"))).size(), 1); },
         "GET",
         QStringLiteral("/crm/:kind"),
         {{QStringLiteral("limit"), QStringLiteral("100")}}},
        {"returnsList",
         [&] { await(pos->returnsList()); },
         "GET",
         QStringLiteral("/returns"),
         {{QStringLiteral("limit"), QStringLiteral("100")}}},
        {"eInvoices",
         [&] { await(pos->eInvoices()); },
         "GET",
         QStringLiteral("/einvoicing/invoices"),
         {{QStringLiteral("limit"), QStringLiteral("100")}}},
        {"shiftsHistory",
         [&] { await(pos->shiftsHistory()); },
         "GET",
         QStringLiteral("/pos-shifts"),
         {{QStringLiteral("limit"), QStringLiteral("50")}}},
        {"returnableItems",
         [&] { await(pos->returnableItems(QStringLiteral("s/1"))); },
         "GET",
         QStringLiteral("/returns/returnable"),
         {{QStringLiteral("saleId"), QStringLiteral("s/1")}}},
        {"kdsOrders", [&] { EXPECT_EQ(await(pos->kdsOrders()).size(), 1); }, "GET", QStringLiteral("/kds/orders"), {}},
    };
    for (const Case &c : cases) {
        // Together with the two counts below this shows that a delegate sends one request in all,
        // and that it is the expected one.
        office.clearRequests();
        c.call();
        EXPECT_EQ(office.requests().size(), 1) << c.name;
        const auto requests = office.requests(c.method, c.pattern);
        ASSERT_EQ(requests.size(), 1) << c.name;
        // Compares the whole query, so an extra parameter fails too. The slash in s/1 must survive
        // the encoding, and the kitchen orders must be asked for with no query at all.
        EXPECT_EQ(requests[0].query, c.query) << c.name;
    }
    EXPECT_EQ(await(pos->activeMembership(QStringLiteral("cus-001"))), std::nullopt); // an array is not a wallet
    // Registered again for the same path, and this answer has to take the place of the array from
    // before.
    office.router().get(QStringLiteral("/crm/memberships/active"), [](BackOfficeRequest &) {
        return BackOfficeReply::data(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")}, {QStringLiteral("walletBalance"), 0}});
    });
    // A membership that exists but has a zero balance is reported as none, since there is nothing
    // in it to pay with.
    EXPECT_EQ(await(pos->activeMembership(QStringLiteral("cus-001"))), std::nullopt);
}

TEST_F(DelegatesTest, ChangesTheServiceConfirmsInPlainTextSucceed)
{
    const QString orderId =
        office.collection(TestBackOffice::kKdsOrders).first().toObject().value(QStringLiteral("id")).toString();
    struct Case {
        const char *name;
        QByteArray method;
        QString pattern;
        // Hands back the task instead of awaiting it, so that the await, and any exception from
        // it, falls inside the check in the loop.
        std::function<QCoro::Task<void>()> call;
    };
    const std::vector<Case> cases = {
        {"removeCustomer", "DELETE", QStringLiteral("/customers/:id"),
         [&] { return pos->removeCustomer(QStringLiteral("cus-001")); }},
        {"setKdsOrderStatus", "PATCH", QStringLiteral("/kds/orders/:id/status"),
         [&] { return pos->setKdsOrderStatus(orderId, QStringLiteral("ready")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The route makes the change first and only then is its answer replaced by text that is
        // not JSON. A delegate that insisted on parsing the body would report a failure for a
        // change that was made.
        office.setFault(c.method, c.pattern, BackOfficeFault::withStatus(200, "OK").afterTheRoute().only(1));
        EXPECT_NO_THROW(await(c.call()));
        EXPECT_EQ(office.requestCount(c.method, c.pattern), 1);
    }
    // Looks into the service's own data, which proves that the changes took place and were not
    // just reported as successful.
    EXPECT_FALSE(office.record(TestBackOffice::kCustomers, QStringLiteral("cus-001")));
    EXPECT_EQ(office.record(TestBackOffice::kKdsOrders, orderId)->value(QStringLiteral("kitchenStatus")).toString(),
              QStringLiteral("ready"));
}
