// Sales: the list since a start date, one sale, a checkout (POST /sales) and the offline sync batch.
// The server prices the payload itself, lowers tracked stock and books the sale on the cashier's shift.
#include "route_helpers.h"

#include <QDateTime>

using namespace tamrik;
using namespace tamrik::routes;

namespace {

// Turns checkout payloads into stored sales and serves them back. A single checkout and each entry
// of a sync batch take the same path: saleByClientRef looks for an earlier sale with the same
// reference, then createSale checks the payload, computes the amounts, lowers stock, charges the
// membership wallet, may open a kitchen order, books the shift and stores the sale. The helpers
// share state only through the office collections, so the order inside createSale matters: checks
// first, writes after, the sale record last.
QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QJsonObject> saleByClientRef(const TestBackOffice &office, const QString &ref)
{
    // An empty reference means the client gave none. Without this exit, sales that carry no
    // reference could be taken for repeats of one another.
    if (ref.isEmpty())
        return std::nullopt;
    return office.recordWhere(TestBackOffice::kSales, QStringLiteral("clientRef"), ref);
}

std::optional<QJsonObject> openShiftOf(const TestBackOffice &office, const QString &userId)
{
    // The first shift in stored order that is open and belongs to the user wins; a user without
    // one gets nullopt, and the sale is then stored without a shift.
    for (const QJsonValue &v : office.collection(TestBackOffice::kShifts)) {
        const QJsonObject s = v.toObject();
        if (s.value(QStringLiteral("status")).toString() == QLatin1String("open") &&
            s.value(QStringLiteral("userId")).toString() == userId)
            return s;
    }
    return std::nullopt;
}

// One pass over the inventory for the whole sale; each line's quantity comes off in line order.
void lowerStock(TestBackOffice &office, const QHash<QString, QList<double>> &moves, const QString &warehouseId)
{
    // Sales of untracked products or free-text lines leave moves empty, so the inventory is not
    // opened for editing.
    if (moves.isEmpty())
        return;
    QJsonArray &rows = office.editCollection(TestBackOffice::kInventory);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // This is a copy of the row, so the new quantity reaches the collection only through
        // replace() below.
        QJsonObject row = rows.at(i).toObject();
        const auto move = moves.constFind(text(row.value(QStringLiteral("productId"))));
        // Product and branch must both match; the same product's stock in other branches stays as
        // it is.
        if (move == moves.constEnd() || text(row.value(QStringLiteral("warehouseId"))) != warehouseId)
            continue;
        // A row at 5 with quantities 2 and 1 for its product ends at 2. The same product on two
        // sale lines is thus taken off twice, once per line.
        double quantity = number(row.value(QStringLiteral("currentQuantity")));
        for (const double qty : *move)
            quantity -= qty;
        row.insert(QStringLiteral("currentQuantity"), quantity);
        rows.replace(i, row);
    }
}

void bookOnShift(TestBackOffice &office, const QString &shiftId, const QString &method, double paid, double total,
                 double cashPart)
{
    const auto shift = office.record(TestBackOffice::kShifts, shiftId);
    // A shift that is unknown or no longer open keeps its totals; the caller is not told.
    if (!shift || shift->value(QStringLiteral("status")).toString() != QLatin1String("open"))
        return;
    // Totals are kept per payment method. A missing object or number reads as empty or 0, so the
    // first cash sale paid with 23 gives "cash" a count of 1 and 23 paid.
    QJsonObject totals = shift->value(QStringLiteral("totals")).toObject();
    QJsonObject entry = totals.value(method).toObject();
    entry.insert(QStringLiteral("count"), entry.value(QStringLiteral("count")).toInt() + 1);
    entry.insert(QStringLiteral("paid"), cents(entry.value(QStringLiteral("paid")).toDouble() + paid));
    totals.insert(method, entry);
    // The whole totals object is written back, with the other methods' entries carried over from
    // the copy read above. expectedCash grows by the cash part only, so a card sale raises
    // totalSales but not the cash expected in the drawer.
    office.updateRecord(
        TestBackOffice::kShifts, shiftId,
        {{QStringLiteral("totals"), totals},
         {QStringLiteral("salesCount"), shift->value(QStringLiteral("salesCount")).toInt() + 1},
         {QStringLiteral("totalSales"), cents(shift->value(QStringLiteral("totalSales")).toDouble() + total)},
         {QStringLiteral("expectedCash"), cents(shift->value(QStringLiteral("expectedCash")).toDouble() + cashPart)}});
}

// Builds and stores the sale of a payload; the error text names what is wrong with the payload.
std::optional<QJsonObject> createSale(TestBackOffice &office, const QJsonObject &payload, const QString &userId,
                                      const QDateTime &createdAt, QString shiftId, QString *error)
{
    // On each refusal *error is set and nullopt returned, so the error pointer must not be null.
    // Both callers pass the address of a local string.
    const QJsonValue itemsValue = payload.value(QStringLiteral("items"));
    if (!itemsValue.isArray() || itemsValue.toArray().isEmpty()) {
        *error = QStringLiteral("items must be a non-empty array");
        return std::nullopt;
    }
    const QString method = payload.value(QStringLiteral("paymentMethod")).toString();
    // The accepted method also becomes the key under which the shift totals are kept, so an
    // unknown word must not get past this check.
    static const QStringList methods = {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("mixed"),
                                        QStringLiteral("bank_transfer"), QStringLiteral("credit")};
    if (!methods.contains(method)) {
        *error = QStringLiteral("unknown paymentMethod");
        return std::nullopt;
    }
    const QString warehouseId = text(payload.value(QStringLiteral("warehouseId")));
    // The record is kept because its name is copied into the sale further down.
    const auto warehouse = office.record(TestBackOffice::kWarehouses, warehouseId);
    if (!warehouse) {
        *error = QStringLiteral("unknown warehouseId");
        return std::nullopt;
    }

    // Everything is checked before anything changes, so a refused sale leaves stock and wallets alone.
    QJsonArray lines;
    QHash<QString, QList<double>> stockMoves; // product id -> quantities in line order
    double gross = 0;
    for (const QJsonValue &v : itemsValue.toArray()) {
        const QJsonObject item = v.toObject();
        const double qty = number(item.value(QStringLiteral("quantity")));
        const double unit = number(item.value(QStringLiteral("unitPrice")));
        const double discount = number(item.value(QStringLiteral("discountAmount")));
        // Zero and negative quantities are refused here; returns later divide a line's price by
        // its quantity.
        if (qty <= 0) {
            *error = QStringLiteral("quantity must be above 0");
            return std::nullopt;
        }
        // The discount is for the whole line, not per unit: 2 at 10 with a discount of 3 gives a
        // totalPrice of 17.
        QJsonObject line{{QStringLiteral("quantity"), qty},
                         {QStringLiteral("unitPrice"), unit},
                         {QStringLiteral("discountAmount"), discount},
                         {QStringLiteral("totalPrice"), cents(qty * unit - discount)},
                         {QStringLiteral("notes"), item.value(QStringLiteral("notes"))}};
        const QString productId = text(item.value(QStringLiteral("productId")));
        if (!productId.isEmpty()) {
            const auto product = office.record(TestBackOffice::kProducts, productId);
            if (!product) {
                *error = QStringLiteral("unknown productId %1").arg(productId);
                return std::nullopt;
            }
            line.insert(QStringLiteral("productId"), productId);
            // Name and SKU are copied into the line, so the sale keeps them as they were when it
            // was made, even if the product is renamed later.
            line.insert(QStringLiteral("product"),
                        QJsonObject{{QStringLiteral("id"), productId},
                                    {QStringLiteral("name"), product->value(QStringLiteral("name"))},
                                    {QStringLiteral("sku"), product->value(QStringLiteral("sku"))}});
            // A product counts as tracked unless it says otherwise, since toBool(true) covers a
            // missing trackInventory.
            if (product->value(QStringLiteral("trackInventory")).toBool(true))
                stockMoves[productId].append(qty);
        } else {
            // A line without a productId is free text: it keeps the name it was sent with and
            // moves no stock.
            line.insert(QStringLiteral("name"), item.value(QStringLiteral("name")));
        }
        lines.append(line);
        // The sum uses the unrounded line amounts; rounding waits until the sale's totals are
        // worked out.
        gross += qty * unit - discount;
    }

    const QString membershipId = text(payload.value(QStringLiteral("membershipId")));
    const double membershipAmount = number(payload.value(QStringLiteral("membershipAmount")));
    std::optional<QJsonObject> membership;
    // The wallet takes part only when both an id and an amount above 0 are given. Otherwise
    // membership stays empty, and the later steps that test it are skipped.
    if (!membershipId.isEmpty() && membershipAmount > 0) {
        membership = office.record(TestBackOffice::kMemberships, membershipId);
        // The small tolerance lets a balance equal to the amount pass despite rounding in doubles.
        if (!membership || number(membership->value(QStringLiteral("walletBalance"))) + 1e-9 < membershipAmount) {
            *error = QStringLiteral("the membership wallet does not cover %1").arg(membershipAmount);
            return std::nullopt;
        }
    }

    // The payload can no longer be refused from here on. The id is made before the record is
    // stored because the line ids and the kitchen order both need it.
    const QString saleId = office.newId(QStringLiteral("sale"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        // Line ids derive from the sale id and a count from 1, so the third line ends in "-l3".
        // Returns refer to lines by these ids.
        line.insert(QStringLiteral("id"), QStringLiteral("%1-l%2").arg(saleId).arg(i + 1));
        lines.replace(i, line);
    }
    lowerStock(office, stockMoves, warehouseId);
    // The balance comes from the copy read during the check; nothing in between has changed the
    // wallet, so it is still current.
    if (membership)
        office.updateRecord(TestBackOffice::kMemberships, membershipId,
                            {{QStringLiteral("walletBalance"),
                              cents(number(membership->value(QStringLiteral("walletBalance"))) - membershipAmount)}});

    const QJsonObject company = office.settings().value(QStringLiteral("company")).toObject();
    // A taxRate in the payload wins even when it is 0; the company's default is read only when the
    // key is absent.
    const double rate = payload.contains(QStringLiteral("taxRate"))
                            ? number(payload.value(QStringLiteral("taxRate")))
                            : number(company.value(QStringLiteral("defaultTaxRate")), 15);
    // The sale's own discount comes off after the line discounts and before tax is worked out.
    const double net = gross - number(payload.value(QStringLiteral("discountAmount")));
    double subtotal, tax, total;
    // With prices that include tax, a net of 115 at 15% gives total 115, subtotal 100 and tax 15.
    // Tax is the difference of the two rounded figures, so the parts add up to the total.
    if (company.value(QStringLiteral("taxInclusivePricing")).toBool()) {
        total = cents(net);
        subtotal = cents(net / (1 + rate / 100));
        tax = cents(total - subtotal);
    } else {
        // With tax on top, a net of 100 at 15% gives subtotal 100, tax 15 and total 115. The total
        // is built from the rounded parts, so here too they add up.
        subtotal = cents(net);
        tax = cents(net * rate / 100);
        total = cents(subtotal + tax);
    }
    // A payload without paidAmount counts as paid in full.
    const double paid =
        payload.contains(QStringLiteral("paidAmount")) ? number(payload.value(QStringLiteral("paidAmount"))) : total;

    const int number_ = int(office.collection(TestBackOffice::kSales).size()) + 1;
    // clientRef is stored so that saleByClientRef can find the sale when it is sent again. For the
    // status, the 0.009 forgives less than one cent: on a total of 115, paying 50 with 65 from the
    // wallet is "paid", while 114.99 alone is "partially_paid".
    QJsonObject sale{
        {QStringLiteral("id"), saleId},
        {QStringLiteral("invoiceNumber"), QStringLiteral("INV-%1").arg(number_, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("clientRef"), payload.value(QStringLiteral("clientRef"))},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("taxAmount"), tax},
        {QStringLiteral("totalAmount"), total},
        {QStringLiteral("taxRate"), rate},
        {QStringLiteral("discountAmount"), number(payload.value(QStringLiteral("discountAmount")))},
        {QStringLiteral("paidAmount"), paid},
        {QStringLiteral("paymentMethod"), method},
        {QStringLiteral("status"),
         paid + membershipAmount + 0.009 >= total ? QStringLiteral("paid") : QStringLiteral("partially_paid")},
        {QStringLiteral("createdAt"), isoUtc(createdAt)},
        {QStringLiteral("warehouseId"), warehouseId},
        {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("id"), warehouseId},
                                                  {QStringLiteral("name"), warehouse->value(QStringLiteral("name"))}}},
        {QStringLiteral("items"), lines},
        {QStringLiteral("zatcaQrPayload"), QJsonValue::Null},
        {QStringLiteral("notes"), QJsonValue::Null},
        {QStringLiteral("userId"), userId},
    };
    const QString customerId = text(payload.value(QStringLiteral("customerId")));
    // An unknown or missing customer does not refuse the sale, unlike an unknown product; the sale
    // then has a null "customer" and no customerId.
    if (const auto customer = office.record(TestBackOffice::kCustomers, customerId)) {
        sale.insert(QStringLiteral("customerId"), customerId);
        sale.insert(QStringLiteral("customer"),
                    QJsonObject{{QStringLiteral("id"), customerId},
                                {QStringLiteral("name"), customer->value(QStringLiteral("name"))},
                                {QStringLiteral("phone"), customer->value(QStringLiteral("phone"))}});
    } else {
        sale.insert(QStringLiteral("customer"), QJsonValue::Null);
    }
    if (payload.value(QStringLiteral("customFields")).isObject())
        sale.insert(QStringLiteral("customFields"), payload.value(QStringLiteral("customFields")));
    if (membership) {
        sale.insert(QStringLiteral("membershipId"), membershipId);
        sale.insert(QStringLiteral("membershipAmount"), membershipAmount);
    }
    // The kitchen order gets its own copy of the lines, made after they received their ids, and
    // starts as "pending", which puts it on the open list of the kitchen routes.
    if (payload.value(QStringLiteral("sendToKitchen")).toBool()) {
        office.addRecord(TestBackOffice::kKdsOrders,
                         {{QStringLiteral("saleId"), saleId},
                          {QStringLiteral("invoiceNumber"), sale.value(QStringLiteral("invoiceNumber"))},
                          {QStringLiteral("kitchenStatus"), QStringLiteral("pending")},
                          {QStringLiteral("orderType"), payload.value(QStringLiteral("orderType"))},
                          {QStringLiteral("tableNumber"), payload.value(QStringLiteral("tableNumber"))},
                          {QStringLiteral("createdAt"), sale.value(QStringLiteral("createdAt"))},
                          {QStringLiteral("warehouse"), sale.value(QStringLiteral("warehouse"))},
                          {QStringLiteral("items"), lines}},
                         QStringLiteral("kds"));
    }

    // A shift named by the caller wins. POST /sales passes none, so its sales go to the cashier's
    // open shift if there is one.
    if (shiftId.isEmpty())
        if (const auto shift = openShiftOf(office, userId))
            shiftId = shift->value(QStringLiteral("id")).toString();
    if (!shiftId.isEmpty()) {
        sale.insert(QStringLiteral("shiftId"), shiftId);
        // For cash, the part that stays in the drawer is capped at the total: 200 handed over for
        // 115 counts as 115, the rest being change. A mixed payment states its cash in cashAmount,
        // and the other methods add 0.
        double cashPart = 0;
        if (method == QLatin1String("cash"))
            cashPart = std::min(paid, total);
        else if (method == QLatin1String("mixed"))
            cashPart = number(payload.value(QStringLiteral("cashAmount")));
        bookOnShift(office, shiftId, method, paid, total, cashPart);
    }
    // Stored last, because the customer, wallet and shift fields are added to the local object
    // above and must be in it by now.
    return office.addRecord(TestBackOffice::kSales, sale, QStringLiteral("sale"));
}

} // namespace

TAMRIK_BACKOFFICE_ROUTES(sales)
{
    router.get(QStringLiteral("/sales"), [](BackOfficeRequest &req) {
        // Stays invalid when no startDate is given, which switches the date filter off below. A
        // date that is given but cannot be read is refused instead of ignored.
        QDateTime since;
        if (const auto start = req.query(QStringLiteral("startDate"))) {
            since = QDateTime::fromString(*start, Qt::ISODateWithMs);
            if (!since.isValid())
                return BackOfficeReply::error(400, QStringLiteral("startDate is not an ISO-8601 date-time"));
        }
        QJsonArray list;
        const QJsonArray all = req.office.collection(TestBackOffice::kSales);
        for (qsizetype i = all.size() - 1; i >= 0; --i) { // newest first
            const QJsonObject s = all.at(i).toObject();
            const QDateTime at =
                QDateTime::fromString(s.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs);
            // A sale made exactly at startDate is kept, and so is one whose createdAt cannot be
            // read.
            if (since.isValid() && at.isValid() && at < since)
                continue;
            list.append(s);
        }
        return req.office.paged(req, list, publicValue);
    });

    router.get(QStringLiteral("/sales/:id"), [](BackOfficeRequest &req) {
        const auto sale = req.office.record(TestBackOffice::kSales, req.param(QStringLiteral("id")));
        return sale ? BackOfficeReply::data(publicView(*sale)) : notFound(QStringLiteral("Sale"));
    });

    router.post(QStringLiteral("/sales"), [](BackOfficeRequest &req) {
        const auto payload = req.bodyObject();
        if (!payload)
            return BackOfficeReply::error(400, QStringLiteral("A JSON object is required"));
        // The same client reference twice is the same sale: answer it again instead of selling twice.
        if (const auto existing = saleByClientRef(req.office, payload->value(QStringLiteral("clientRef")).toString()))
            return BackOfficeReply::data(publicView(*existing));
        QString error;
        // A direct checkout is dated by the office clock, not by the payload, and names no shift.
        const auto sale = createSale(req.office, *payload, req.userId, req.office.now(), {}, &error);
        // A new sale answers 201, whereas the repeated one above answers without that code, so a
        // client can tell the two apart.
        return sale ? BackOfficeReply::data(publicView(*sale), 201) : BackOfficeReply::error(422, error);
    });

    router.post(QStringLiteral("/sales/sync"), [](BackOfficeRequest &req) {
        const auto body = req.bodyObject();
        if (!body || !body->value(QStringLiteral("sales")).isArray())
            return BackOfficeReply::error(422, QStringLiteral("sales must be an array"));
        QJsonArray results;
        // Entries are handled one by one in the order sent. A failed one is reported in its own
        // result and does not stop or undo the others.
        for (const QJsonValue &v : body->value(QStringLiteral("sales")).toArray()) {
            const QJsonObject item = v.toObject();
            // The entry's own id serves as the client reference; clientRef is used only when that
            // id is empty.
            QString id = text(item.value(QStringLiteral("id")));
            if (id.isEmpty())
                id = item.value(QStringLiteral("clientRef")).toString();
            QJsonObject result{{QStringLiteral("id"), id}};
            // Earlier entries of this batch are already stored at this point, so the same id sent
            // twice in one batch gives "synced" and then "duplicate".
            if (saleByClientRef(req.office, id)) {
                result.insert(QStringLiteral("status"), QStringLiteral("duplicate"));
            } else {
                QJsonObject payload = item;
                // The id is written over clientRef so that the stored sale carries the value
                // checked above. Without it, sending the batch again would sell an entry twice
                // when its id and clientRef differ.
                payload.insert(QStringLiteral("clientRef"), id);
                QDateTime at =
                    QDateTime::fromString(item.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs);
                // An offline sale keeps the time it was made; the office clock steps in only when
                // createdAt is missing or unreadable.
                if (!at.isValid())
                    at = req.office.now();
                QString error;
                // The shift sent with the entry is passed on, so the sale can name the shift it
                // was made in; an empty one falls back to the cashier's open shift.
                const auto sale = createSale(req.office, payload, req.userId, at,
                                             item.value(QStringLiteral("shiftId")).toString(), &error);
                if (sale) {
                    result.insert(QStringLiteral("status"), QStringLiteral("synced"));
                    result.insert(QStringLiteral("saleId"), sale->value(QStringLiteral("id")));
                } else {
                    result.insert(QStringLiteral("status"), QStringLiteral("failed"));
                    result.insert(QStringLiteral("error"), error);
                }
            }
            // Each entry adds exactly one result, in the order sent, so the client can match them
            // by position or by id.
            results.append(result);
        }
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("results"), results}});
    });
}
