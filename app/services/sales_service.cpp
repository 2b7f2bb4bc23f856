/*
 * Carries sales and the work around them between the app and the service. A sale starts in
 * buildPayload, which makes no request; its result goes to createFromPayload at once, or waits in
 * a PendingSale until sync sends the queued ones together. Reads check the answer before handing
 * it on, with varying strictness: some throw on a wrong kind, others give an empty result. The
 * methods that only change something await the request and drop its answer, so a failure shows as
 * an exception.
 */
#include "services/sales_service.h"

#include "core/api_client.h"
#include "core/clock.h"
#include "models/iso_date_time.h"
#include "services/answer_reading.h"

namespace tamrik {
namespace {

QString segment(const QString &id)
{
    return ApiClient::pathSegment(id);
}

// Shared by the lists that are read with a single request and not page by page; they ask for at
// most 100 entries, and no further page is fetched.
const ApiQuery kLimit100{{QStringLiteral("limit"), QStringLiteral("100")}};

// Brings an id to the text form in which accepted sales are compared, whether the service sent it
// as a number or a string. Other kinds, such as null, become the empty string.
QString idText(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through qint64 because the default double format keeps six digits:
        // 1234567 would become "1.23457e+06" and match no id. Below 1e15 a double holds whole
        // numbers exactly and the cast cannot overflow. Other values use the shortest exact form,
        // so 12.5 gives "12.5".
        return d == std::trunc(d) && std::fabs(d) < 1e15 ? QString::number(static_cast<qint64>(d))
                                                         : QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

} // namespace

QString startOfLocalDayUtc(const QDateTime &now)
{
    // The date must be taken after the change to local time. At UTC+3, a clock showing 22:30 UTC
    // is already at 01:30 of the next local day, whose midnight is 21:00 UTC; taking the UTC date
    // would start a day too early.
    return toIsoUtc(QDateTime(now.toLocalTime().date(), QTime(0, 0), Qt::LocalTime));
}

QCoro::Task<QList<Sale>> SalesService::recent()
{
    const ApiQuery query{{QStringLiteral("startDate"), startOfLocalDayUtc(Clock::system().now())}};
    const QJsonArray items = co_await _api.getAll(QStringLiteral("/sales"), query);
    co_return answers::read<Sale>(items, "recent");
}

QCoro::Task<Sale> SalesService::getById(QString id)
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/sales/") + segment(id));
    co_return Sale::fromJson(answers::object(answer, "getById"));
}

// Builds the payload without touching the network or any state. The six keys set at once are
// written for any sale; the options add theirs afterwards, each under its own condition, so an
// absent key means the option did not apply.
QJsonObject SalesService::buildPayload(const QString &clientRef, const QString &warehouseId, PayMethod method,
                                       const QList<CartLine> &lines, double taxRate, double overallDiscount,
                                       const SalePayloadOptions &o)
{
    QJsonArray items;
    for (const CartLine &line : lines) {
        QJsonObject item;
        // A line from the catalog is named by its product's id, a free line by its typed name; an
        // item carries one of the two and not both.
        if (line.product)
            item.insert(QStringLiteral("productId"), line.product->id);
        else
            item.insert(QStringLiteral("name"), line.name);
        item.insert(QStringLiteral("quantity"), line.quantity);
        item.insert(QStringLiteral("unitPrice"), line.unitPrice);
        item.insert(QStringLiteral("discountAmount"), line.effectiveDiscount());
        // The key is written even without notes, as an explicit null.
        item.insert(QStringLiteral("notes"),
                    line.notes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(line.notes));
        items.append(item);
    }
    QJsonObject p{{QStringLiteral("clientRef"), clientRef},
                  {QStringLiteral("warehouseId"), warehouseId},
                  {QStringLiteral("paymentMethod"), PayMethodX::wireName(method)},
                  {QStringLiteral("items"), items},
                  {QStringLiteral("taxRate"), taxRate},
                  {QStringLiteral("discountAmount"), overallDiscount}};
    // A set customerId is written even if empty, whereas an empty phone is left out. paidAmount is
    // written whenever set, so a paid amount of 0 stays distinct from one not given.
    if (o.customerId)
        p.insert(QStringLiteral("customerId"), *o.customerId);
    if (o.customerPhone && !o.customerPhone->isEmpty())
        p.insert(QStringLiteral("customerPhone"), *o.customerPhone);
    if (o.paidAmount)
        p.insert(QStringLiteral("paidAmount"), *o.paidAmount);
    // Both membership keys are written or neither: an id with an unset, zero or negative amount
    // adds nothing.
    if (o.membershipId && o.membershipAmount.value_or(0) > 0) {
        p.insert(QStringLiteral("membershipId"), *o.membershipId);
        p.insert(QStringLiteral("membershipAmount"), *o.membershipAmount);
    }
    // The split belongs to mixed payments alone; with another method the amounts are ignored. An
    // unset part counts as 0, so cash 30 without a card amount gives 30 and 0.
    if (method == PayMethod::mixed) {
        p.insert(QStringLiteral("cashAmount"), o.cashAmount.value_or(0));
        p.insert(QStringLiteral("cardAmount"), o.cardAmount.value_or(0));
    }
    if (o.customFields && !o.customFields->isEmpty()) {
        QJsonObject fields;
        // Inserting a label again replaces its value, so of two fields with the same label the
        // later one is kept.
        for (const auto &[label, value] : *o.customFields)
            fields.insert(label, value);
        p.insert(QStringLiteral("customFields"), fields);
    }
    // orderType and tableNumber count only for kitchen orders. An unset orderType is sent as null,
    // while an empty table number is omitted.
    if (o.sendToKitchen) {
        p.insert(QStringLiteral("sendToKitchen"), true);
        p.insert(QStringLiteral("orderType"), o.orderType ? QJsonValue(*o.orderType) : QJsonValue(QJsonValue::Null));
        if (o.tableNumber && !o.tableNumber->isEmpty())
            p.insert(QStringLiteral("tableNumber"), *o.tableNumber);
    }
    return p;
}

QCoro::Task<Sale> SalesService::createFromPayload(QJsonObject payload)
{
    const QJsonValue answer = co_await _api.postData(QStringLiteral("/sales"), payload);
    co_return Sale::fromJson(answers::object(answer, "createFromPayload"));
}

QCoro::Task<QSet<QString>> SalesService::sync(QList<PendingSale> sales)
{
    QSet<QString> accepted;
    if (sales.isEmpty())
        co_return accepted;
    QJsonArray items;
    for (const PendingSale &s : sales)
        items.append(s.toSyncJson());
    const QJsonObject body{{QStringLiteral("sales"), items}};
    const QJsonValue answer = co_await _api.postData(QStringLiteral("/sales/sync"), body);
    // The outcomes may come as a bare array or under "results" in an object. Null or missing
    // results accept nothing, and any other kind throws in answers::array below.
    const QJsonValue results = answer.isObject() ? answer.toObject().value(QLatin1String("results")) : answer;
    if (results.isNull() || results.isUndefined())
        co_return accepted;
    for (const QJsonValue &r : answers::array(results, "sync")) {
        const QJsonValue status = r.toObject().value(QLatin1String("status"));
        // A duplicate is one the service already holds, so it counts as delivered like a synced
        // one. Entries with another status are left out of the set, and so stay unconfirmed for
        // the caller.
        if (r.isObject() &&
            (status == QJsonValue(QStringLiteral("synced")) || status == QJsonValue(QStringLiteral("duplicate"))))
            accepted.insert(idText(r.toObject().value(QLatin1String("id"))));
    }
    co_return accepted;
}

QCoro::Task<QList<QJsonObject>> SalesService::crmList(QString kind)
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/crm/") + segment(kind), kLimit100);
    co_return answers::objectsOrEmpty(answer, "crmList");
}

QCoro::Task<void> SalesService::createAppointment(QJsonObject body)
{
    co_await _api.postData(QStringLiteral("/crm/appointments"), body);
}

QCoro::Task<void> SalesService::createFollowUp(QJsonObject body)
{
    co_await _api.postData(QStringLiteral("/crm/followups"), body);
}

QCoro::Task<void> SalesService::completeFollowUp(QString id)
{
    co_await _api.patchData(QStringLiteral("/crm/followups/") + segment(id) + QStringLiteral("/complete"));
}

QCoro::Task<void> SalesService::createLead(QJsonObject body)
{
    co_await _api.postData(QStringLiteral("/crm/leads"), body);
}

QCoro::Task<void> SalesService::updateLead(QString id, QJsonObject body)
{
    co_await _api.patchData(QStringLiteral("/crm/leads/") + segment(id), body);
}

QCoro::Task<void> SalesService::convertLead(QString id)
{
    co_await _api.postData(QStringLiteral("/crm/leads/") + segment(id) + QStringLiteral("/convert"));
}

QCoro::Task<void> SalesService::createMembership(QJsonObject body)
{
    co_await _api.postData(QStringLiteral("/crm/memberships"), body);
}

QCoro::Task<void> SalesService::topupMembership(QString id, double credited, double paid)
{
    const QString path = QStringLiteral("/crm/memberships/") + segment(id) + QStringLiteral("/topup");
    // The credit and the money paid are separate figures and may differ, as when 100 paid credits
    // 120.
    const QJsonObject body{{QStringLiteral("creditedAmount"), credited}, {QStringLiteral("paidAmount"), paid}};
    co_await _api.postData(path, body);
}

QCoro::Task<std::optional<MembershipWallet>> SalesService::activeMembership(QString customerId)
{
    std::optional<MembershipWallet> out;
    try {
        const ApiQuery query{{QStringLiteral("customerId"), customerId}};
        const QJsonValue answer = co_await _api.getData(QStringLiteral("/crm/memberships/active"), query);
        if (answer.isObject()) {
            const MembershipWallet wallet = MembershipWallet::fromJson(answer.toObject());
            // A balance of 0 or less ends as none, so callers need only test whether a wallet is
            // present before offering it.
            if (wallet.walletBalance > 0)
                out = wallet;
        }
    } catch (...) {
        out.reset(); // without a wallet the customer simply pays in full
    }
    co_return out;
}

QCoro::Task<void> SalesService::createReturn(QString saleId, QJsonArray items)
{
    const QJsonObject body{{QStringLiteral("type"), QStringLiteral("sale")},
                           {QStringLiteral("saleId"), saleId},
                           {QStringLiteral("items"), items}};
    co_await _api.postData(QStringLiteral("/returns"), body);
}

QCoro::Task<QList<QJsonObject>> SalesService::returnableItems(QString saleId)
{
    const ApiQuery query{{QStringLiteral("saleId"), saleId}};
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/returns/returnable"), query);
    // Stricter than returnsList: a wrong answer throws here, so it cannot be mistaken for a sale
    // with nothing left to return.
    co_return answers::objects(answers::array(answer, "returnableItems"), "returnableItems");
}

QCoro::Task<QList<QJsonObject>> SalesService::returnsList()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/returns"), kLimit100);
    co_return answers::objectsOrEmpty(answer, "returnsList");
}

QCoro::Task<QJsonObject> SalesService::eInvoiceStatus()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/einvoicing/status"));
    // An answer that is not an object becomes an empty one, so callers must expect missing keys; a
    // failed request still throws.
    co_return answer.toObject();
}

QCoro::Task<QList<QJsonObject>> SalesService::eInvoiceSubmissions()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/einvoicing/submissions"), kLimit100);
    co_return answers::objectsOrEmpty(answer, "eInvoiceSubmissions");
}

QCoro::Task<QList<QJsonObject>> SalesService::eInvoices()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/einvoicing/invoices"), kLimit100);
    co_return answers::objectsOrEmpty(answer, "eInvoices");
}

} // namespace tamrik
