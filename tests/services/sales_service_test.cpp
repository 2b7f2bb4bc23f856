/*
 * Checks the requests SalesService puts on the wire and how it reads the answers, against a test
 * back office that runs on loopback. The fixture signs in and builds the service over the shared
 * ApiClient; a test then calls an operation, waits for it with await, and looks at the result, the
 * server's request log or its stored collections. Some tests use the back office's own routes,
 * while others replace a route with a fixed answer to try shapes the real route would not give.
 * The last part needs no server: it calls the static buildPayload and compares the JSON key by
 * key.
 */
#include "core/api_exception.h"
#include "core/format_error.h"
#include "service_fixture.h"
#include "services/sales_service.h"
#include "support/fake_clock.h"
#include "support/time_zone_scope.h"

namespace tamrik {
namespace {
using test::await;
using test::WireRow;
using Query = QList<QPair<QString, QString>>;
// Shared by the table rows whose lists ask for at most 100 entries.
const Query kLimit100{{QStringLiteral("limit"), QStringLiteral("100")}};

// Text that is not valid JSON, or whose top level is not an object, gives an empty object, because
// QJsonDocument::object() does so. A typo in an expected literal therefore shows up as a
// comparison with {}, not as a parse error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

class SalesServiceTest : public test::ServiceTest
{
protected:
    // Empty until SetUp has run, because the service needs the ApiClient that the base SetUp
    // creates.
    std::unique_ptr<SalesService> sales;
    void SetUp() override
    {
        // The order matters: the base SetUp starts the server and creates api, signIn stores the
        // session, and only then can *api be dereferenced for the service.
        ServiceTest::SetUp();
        signIn();
        sales = std::make_unique<SalesService>(*api);
    }
    // Reads the demo seed straight from the server's collection, so it adds nothing to the request
    // log.
    Product firstProduct() const
    {
        return Product::fromJson(office.collection(TestBackOffice::kProducts).first().toObject());
    }
    // Makes a real sale over HTTP: one unit-line cart, cash, 15 tax, no discount, 100 paid. Each
    // call uses a new UUID as the client reference, so two calls are not taken for the same sale.
    // The POST lands in the request log ahead of whatever the test does next.
    Sale sellOne()
    {
        const QJsonObject payload = SalesService::buildPayload(
            QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("wh-main"), PayMethod::cash,
            {CartLine::fromProduct(firstProduct(), QStringLiteral("l1"))}, 15, 0, {.paidAmount = 100});
        return await(sales->createFromPayload(payload));
    }
};

// Runs a table of operations through expectWire, which compares method, path, query and body. The
// rows go to the real routes and share the server's state, so the records they name must exist
// beforehand and the order of the rows counts.
TEST_F(SalesServiceTest, EachOperationSendsItsRequest)
{
    SalesService &s = *sales;
    const Sale sold = sellOne();
    const QJsonObject body{{QStringLiteral("note"), QStringLiteral("x")}};
    // These ids are the ones the rows below put in their paths: f1 is completed, l1 is updated and
    // then converted, m1 is topped up.
    office.addRecord(QString(TestBackOffice::kFollowUps), {{QStringLiteral("id"), QStringLiteral("f1")}});
    office.addRecord(QString(TestBackOffice::kLeads), {{QStringLiteral("id"), QStringLiteral("l1")}, {"name", "Lead"}});
    office.addRecord(QString(TestBackOffice::kMemberships), {{QStringLiteral("id"), QStringLiteral("m1")}});
    // The return must name the line by the id the server reports, so it is fetched here and not
    // taken from the "l1" used in the cart.
    const QList<QJsonObject> returnable = await(s.returnableItems(sold.id));
    ASSERT_EQ(returnable.size(), 1);
    const QJsonValue lineId = returnable.first().value(QStringLiteral("lineId"));
    const QJsonArray returnItems{QJsonObject{{QStringLiteral("lineId"), lineId}, {QStringLiteral("quantity"), 1}}};
    // The lambdas capture by reference, so s, body, sold and returnItems have to outlive the loop
    // below. A row with std::nullopt as its last value demands an empty request body, which is
    // stricter than an empty JSON object.
    const std::vector<WireRow> rows{
        {"getById", [&] { await(s.getById(sold.id)); }, "GET", "/sales/" + sold.id, {}, std::nullopt},
        {"crmList", [&] { await(s.crmList(QStringLiteral("leads"))); }, "GET", "/crm/leads", kLimit100, std::nullopt},
        {"createAppointment", [&] { await(s.createAppointment(body)); }, "POST", "/crm/appointments", {}, body},
        {"createFollowUp", [&] { await(s.createFollowUp(body)); }, "POST", "/crm/followups", {}, body},
        {"completeFollowUp",
         [&] { await(s.completeFollowUp(QStringLiteral("f1"))); },
         "PATCH",
         "/crm/followups/f1/complete",
         {},
         std::nullopt},
        {"createLead", [&] { await(s.createLead(body)); }, "POST", "/crm/leads", {}, body},
        {"updateLead", [&] { await(s.updateLead(QStringLiteral("l1"), body)); }, "PATCH", "/crm/leads/l1", {}, body},
        {"convertLead",
         [&] { await(s.convertLead(QStringLiteral("l1"))); },
         "POST",
         "/crm/leads/l1/convert",
         {},
         std::nullopt},
        {"createMembership", [&] { await(s.createMembership(body)); }, "POST", "/crm/memberships", {}, body},
        {"topupMembership",
         [&] { await(s.topupMembership(QStringLiteral("m1"), 110, 100)); },
         "POST",
         "/crm/memberships/m1/topup",
         {},
         QJsonObject{{QStringLiteral("creditedAmount"), 110}, {QStringLiteral("paidAmount"), 100}}},
        {"activeMembership",
         [&] { await(s.activeMembership(QStringLiteral("cus 1"))); },
         "GET",
         "/crm/memberships/active",
         {{QStringLiteral("customerId"), QStringLiteral("cus 1")}},
         std::nullopt},
        {"returnableItems",
         [&] { await(s.returnableItems(sold.id)); },
         "GET",
         "/returns/returnable",
         {{QStringLiteral("saleId"), sold.id}},
         std::nullopt},
        {"createReturn",
         [&] { await(s.createReturn(sold.id, returnItems)); },
         "POST",
         "/returns",
         {},
         QJsonObject{{QStringLiteral("type"), QStringLiteral("sale")},
                     {QStringLiteral("saleId"), sold.id},
                     {QStringLiteral("items"), returnItems}}},
        {"returnsList", [&] { await(s.returnsList()); }, "GET", "/returns", kLimit100, std::nullopt},
        {"eInvoiceStatus", [&] { await(s.eInvoiceStatus()); }, "GET", "/einvoicing/status", {}, std::nullopt},
        {"eInvoiceSubmissions", [&] { await(s.eInvoiceSubmissions()); }, "GET", "/einvoicing/submissions", kLimit100,
         std::nullopt},
        {"eInvoices", [&] { await(s.eInvoices()); }, "GET", "/einvoicing/invoices", kLimit100, std::nullopt},
    };
    // Runs in table order: createLead and updateLead come before convertLead, and the createReturn
    // row uses up the sold quantity that is checked after the loop.
    for (const WireRow &row : rows)
        test::expectWire(office, row);
    // One unit was sold and the createReturn row sent one back, so 1 - 1 leaves 0. The line is
    // still listed with quantity 0, which is why first() has an element to read.
    EXPECT_EQ(await(s.returnableItems(sold.id)).first().value(QStringLiteral("returnableQuantity")), QJsonValue(0))
        << "the one line went back";
}

// The fixed time is 01:30 on 10 May in Riyadh, three hours ahead of UTC, which is 22:30 on 9 May
// in UTC. Local midnight is 2026-05-10T00:00+03:00, that is 21:00 UTC on 9 May. A start computed
// from the UTC day would be 2026-05-09T00:00 instead, so this hour tells the two apart.
TEST_F(SalesServiceTest, RecentAsksFromTodaysLocalMidnightInUtc)
{
    // Must be in force before the clock's QDateTime is made, since Qt::LocalTime is resolved
    // against the current time zone.
    test::TimeZoneScope riyadh("Asia/Riyadh");
    const test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(1, 30), Qt::LocalTime));
    Clock::setSystem(&clock);
    const Sale sold = sellOne();
    const QList<Sale> list = await(sales->recent());
    // The global clock holds a pointer to the local variable above, so it is detached before that
    // variable goes out of scope.
    Clock::setSystem(nullptr);
    // sellOne also sent a request, but recent() ran after it, so the last entry in the log is the
    // list request.
    const LoggedRequest r = last();
    EXPECT_EQ(r.path, QStringLiteral("/sales"));
    EXPECT_EQ(r.queryValue(QStringLiteral("startDate")), QStringLiteral("2026-05-09T21:00:00.000Z"));
    EXPECT_EQ(r.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(r.queryValue(QStringLiteral("limit")), QStringLiteral("100"));
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().id, sold.id);
}

// Covers the empty batch, the JSON sent for each sale, which statuses count as accepted, and the
// answer shapes that are tolerated or refused.
TEST_F(SalesServiceTest, SyncSendsTheBatchAndReadsAcceptedIds)
{
    EXPECT_TRUE(await(sales->sync({})).isEmpty());
    // The log can be empty here because signing in takes its tokens from the server object without
    // a request.
    EXPECT_TRUE(office.requests().isEmpty()) << "no request for an empty batch";

    PendingSale a;
    a.id = QStringLiteral("A");
    a.createdAt = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);
    a.payload = obj(R"({"clientRef": "A", "paymentMethod": "cash"})");
    a.shiftId = QStringLiteral("s1");
    // A copy that differs in its id and in having no shift, to show that the shiftId key is then
    // left out of the JSON and not sent as null.
    PendingSale b = a;
    b.id = QStringLiteral("B");
    b.shiftId.reset();
    // Five entries for two sales. "synced" and "duplicate" both count as accepted, "failed" is
    // dropped, the string "junk" is skipped because it is not an object, and the numeric id 7 is
    // read as "7".
    answer("POST", QStringLiteral("/sales/sync"), 200,
           R"({"data": {"results": [{"id": "A", "status": "synced"}, {"id": "B", "status": "duplicate"},
               {"id": "C", "status": "failed"}, "junk", {"id": 7, "status": "synced"}]}})");
    // "7" was not in the batch and is still returned: the ids come from the answer and are not
    // filtered against what was sent.
    EXPECT_EQ(await(sales->sync({a, b})), (QSet<QString>{"A", "B", "7"}));
    const QJsonArray sent = last().json().object().value(QStringLiteral("sales")).toArray();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject(), a.toSyncJson());
    EXPECT_FALSE(sent[1].toObject().contains(QStringLiteral("shiftId")));

    // The results may also stand directly under data as an array. An object without a results key
    // means that nothing was accepted, but a results value of another type is a FormatError.
    answer("POST", QStringLiteral("/sales/sync"), 200, R"({"data": [{"id": "A", "status": "synced"}]})");
    EXPECT_EQ(await(sales->sync({a})), QSet<QString>{"A"});
    answer("POST", QStringLiteral("/sales/sync"), 200, R"({"data": {"ok": true}})");
    EXPECT_TRUE(await(sales->sync({a})).isEmpty());
    answer("POST", QStringLiteral("/sales/sync"), 200, R"({"data": {"results": "all good"}})");
    EXPECT_THROW(await(sales->sync({a})), FormatError);
}

// Sends the same queued sale twice to the back office's own route. The second answer must still
// report the id as accepted, as that is how a repeated batch is recognised as done, while the
// server keeps one sale and not two.
TEST_F(SalesServiceTest, SyncAgainstTheRealRouteReportsDuplicates)
{
    const Product p = firstProduct();
    PendingSale queued;
    queued.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    queued.createdAt = QDateTime::currentDateTimeUtc();
    // The client reference in the payload is the same UUID as the id of the queued sale.
    queued.payload = SalesService::buildPayload(queued.id, QStringLiteral("wh-main"), PayMethod::card,
                                                {CartLine::fromProduct(p, QStringLiteral("l1"))}, 15, 0,
                                                {.paidAmount = p.sellingPrice});
    EXPECT_EQ(await(sales->sync({queued})), QSet<QString>{queued.id});
    EXPECT_EQ(await(sales->sync({queued})), QSet<QString>{queued.id}) << "the second time as a duplicate";
    EXPECT_EQ(office.collection(TestBackOffice::kSales).size(), 1);
}

// An active membership is returned only when its wallet holds money. The same customer gives no
// value at balance 0, a value after the top-up, and no value again when the server fails.
TEST_F(SalesServiceTest, ActiveMembershipNeedsMoneyOnTheWallet)
{
    office.addRecord(QString(TestBackOffice::kMemberships), {{QStringLiteral("id"), QStringLiteral("m1")},
                                                             {QStringLiteral("customerId"), QStringLiteral("cus-new")},
                                                             {QStringLiteral("status"), QStringLiteral("active")},
                                                             {QStringLiteral("walletBalance"), 0}});
    EXPECT_FALSE(await(sales->activeMembership(QStringLiteral("cus-new"))).has_value());
    // Credits 55.5 for 50 paid. The balance read back below is 55.5, so it is the credited amount
    // that reaches the wallet.
    await(sales->topupMembership(QStringLiteral("m1"), 55.5, 50));
    const auto wallet = await(sales->activeMembership(QStringLiteral("cus-new")));
    ASSERT_TRUE(wallet.has_value());
    EXPECT_DOUBLE_EQ(wallet->walletBalance, 55.5);
    EXPECT_FALSE(await(sales->activeMembership(QStringLiteral("cus-none"))).has_value()) << "null answer";
    // The wallet still holds 55.5, so the missing value comes from the 500 alone: this lookup
    // turns a server error into "no membership" and does not throw.
    office.setFault(QStringLiteral("/crm/memberships/active"), BackOfficeFault::withStatus(500));
    EXPECT_FALSE(await(sales->activeMembership(QStringLiteral("cus-new"))).has_value());
}

// Pins which operations put up with data of the wrong type. crmList and returnsList give an empty
// list and eInvoiceStatus an empty object, whereas returnableItems, getById and eInvoices throw
// FormatError.
TEST_F(SalesServiceTest, ListsOfTheWrongKind)
{
    // The path is a route pattern, so this answer also serves the request for /crm/leads.
    answer("GET", QStringLiteral("/crm/:kind"), 200, R"({"data": {"items": []}})");
    EXPECT_TRUE(await(sales->crmList(QStringLiteral("leads"))).isEmpty());
    answer("GET", QStringLiteral("/returns"), 200, R"({"data": null})");
    EXPECT_TRUE(await(sales->returnsList()).isEmpty());
    answer("GET", QStringLiteral("/einvoicing/status"), 200, R"({"data": [1]})");
    EXPECT_EQ(await(sales->eInvoiceStatus()), QJsonObject());
    answer("GET", QStringLiteral("/returns/returnable"), 200, R"({"data": {"lines": []}})");
    EXPECT_THROW(await(sales->returnableItems(QStringLiteral("s"))), FormatError);
    answer("GET", QStringLiteral("/sales/:id"), 200, R"({"data": [1]})");
    EXPECT_THROW(await(sales->getById(QStringLiteral("s"))), FormatError);
    // The array itself is right and its first element is an object; the single number 2 is enough
    // to fail the whole list.
    answer("GET", QStringLiteral("/einvoicing/invoices"), 200, R"({"data": [{"id": 1}, 2]})");
    EXPECT_THROW(await(sales->eInvoices()), FormatError);
}

// ---------------------------------------------------------------------------------------------------
// The sale payload

struct PayloadCase {
    // Also becomes part of the test's name, so it must stay unique after the generator below has
    // replaced its punctuation.
    const char *name;
    PayMethod method;
    // Chooses between an ad hoc line, identified by its name, and a product line, identified by
    // its productId.
    bool manualLine;
    SalePayloadOptions options;
    const char *expected; // the whole payload without "items"
};

class SalePayload : public ::testing::TestWithParam<PayloadCase>
{
};

// Builds a payload with one line and compares all of it, so a key that appears without its
// condition fails as surely as a missing one.
TEST_P(SalePayload, KeysOnlyUnderTheirConditions)
{
    const PayloadCase &c = GetParam();
    Product p;
    p.id = QStringLiteral("p1");
    p.sellingPrice = 10;
    CartLine line = c.manualLine ? CartLine::adHoc(QStringLiteral("l1"), QStringLiteral("Service"), 10)
                                 : CartLine::fromProduct(p, QStringLiteral("l1"));
    line.quantity = 2;
    // Larger than the line's total on purpose: 2 x 10 is 20, so the discount of 25 must come out
    // as a discountAmount of 20.
    line.discount = 25;
    QJsonObject payload =
        SalesService::buildPayload(QStringLiteral("ref"), QStringLiteral("w1"), c.method, {line}, 15, 1.5, c.options);
    // take() removes the items from the payload, which leaves exactly the part that c.expected
    // describes.
    const QJsonObject item = payload.take(QStringLiteral("items")).toArray().first().toObject();
    EXPECT_EQ(payload, obj(c.expected)) << c.name;
    // The two kinds of line differ in one key, name or productId. A line without notes still
    // carries the notes key, with null.
    const QJsonObject expectedItem =
        c.manualLine
            ? obj(R"({"name": "Service", "quantity": 2, "unitPrice": 10, "discountAmount": 20, "notes": null})")
            : obj(R"({"productId": "p1", "quantity": 2, "unitPrice": 10, "discountAmount": 20, "notes": null})");
    EXPECT_EQ(item, expectedItem) << c.name;
}

// Unset or empty options mostly drop their key: paidAmount, customerPhone, customFields and
// tableNumber disappear. The membership keys go together, so m1 with 12.5 writes both and m1 with
// 0 writes neither. Two cases write a key without a value given: mixed payment fills cashAmount
// and cardAmount with 0, and sendToKitchen without an order type sends orderType as null.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalePayload,
    ::testing::Values(PayloadCase{"plain cash",
                                  PayMethod::cash,
                                  false,
                                  {.paidAmount = 10},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "cash", "taxRate": 15,
                        "discountAmount": 1.5, "paidAmount": 10})"},
                      PayloadCase{"manual line, customer without phone",
                                  PayMethod::credit,
                                  true,
                                  {.customerId = QStringLiteral("c1"), .customerPhone = QString()},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "credit", "taxRate": 15,
                        "discountAmount": 1.5, "customerId": "c1"})"},
                      PayloadCase{"wallet of 0",
                                  PayMethod::card,
                                  false,
                                  {.customerId = QStringLiteral("c1"),
                                   .customerPhone = QStringLiteral("055"),
                                   .membershipId = QStringLiteral("m1"),
                                   .membershipAmount = 0},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "card", "taxRate": 15,
                        "discountAmount": 1.5, "customerId": "c1", "customerPhone": "055"})"},
                      PayloadCase{
                          "wallet share",
                          PayMethod::bankTransfer,
                          false,
                          {.paidAmount = 5, .membershipId = QStringLiteral("m1"), .membershipAmount = 12.5},
                          R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "bank_transfer", "taxRate": 15,
                        "discountAmount": 1.5, "paidAmount": 5, "membershipId": "m1", "membershipAmount": 12.5})"},
                      PayloadCase{"mixed without parts",
                                  PayMethod::mixed,
                                  false,
                                  {},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "mixed", "taxRate": 15,
                        "discountAmount": 1.5, "cashAmount": 0, "cardAmount": 0})"},
                      PayloadCase{"kitchen, empty table, empty fields",
                                  PayMethod::cash,
                                  false,
                                  {.customFields = CustomFields{},
                                   .sendToKitchen = true,
                                   .orderType = QStringLiteral("takeaway"),
                                   .tableNumber = QString()},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "cash", "taxRate": 15,
                        "discountAmount": 1.5, "sendToKitchen": true, "orderType": "takeaway"})"},
                      PayloadCase{"dine in with fields",
                                  PayMethod::cash,
                                  false,
                                  {.customFields = CustomFields{{QStringLiteral("Car plate"), QStringLiteral("ABC")}},
                                   .sendToKitchen = true,
                                   .orderType = QStringLiteral("dine_in"),
                                   .tableNumber = QStringLiteral("7")},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "cash", "taxRate": 15,
                        "discountAmount": 1.5, "customFields": {"Car plate": "ABC"}, "sendToKitchen": true,
                        "orderType": "dine_in", "tableNumber": "7"})"},
                      PayloadCase{"kitchen without order type",
                                  PayMethod::cash,
                                  false,
                                  {.sendToKitchen = true},
                                  R"({"clientRef": "ref", "warehouseId": "w1", "paymentMethod": "cash", "taxRate": 15,
                        "discountAmount": 1.5, "sendToKitchen": true, "orderType": null})"}),
    [](const auto &info) {
        // GoogleTest does not accept spaces or punctuation in parameter names, so "wallet of 0"
        // becomes "wallet_of_0". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Two lines go in and must come out in the same order, with the first line's notes unchanged. The
// options argument is left at its default.
TEST(SalePayloadLines, NotesAndOrderAreKept)
{
    CartLine a = CartLine::adHoc(QStringLiteral("l1"), QStringLiteral("A"), 5);
    a.notes = QStringLiteral("Large, oat milk");
    CartLine b = CartLine::adHoc(QStringLiteral("l2"), QStringLiteral("B"), 3);
    const QJsonArray items =
        SalesService::buildPayload(QStringLiteral("r"), QStringLiteral("w"), PayMethod::cash, {a, b}, 15, 0)
            .value(QStringLiteral("items"))
            .toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("notes")).toString(), QStringLiteral("Large, oat milk"));
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("B"));
}

} // namespace
} // namespace tamrik
