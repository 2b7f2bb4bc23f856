// Today's sales, one sale with the queue as fallback, customer changes that refresh the list, and the
// thin delegates of the back-office and customer-relations screens.
#include "state/pos_controller.h"

#include "core/local_store.h"
#include "l10n/app_localizations.h"
#include "services/catalog_service.h"
#include "services/sales_service.h"
#include "services/shift_service.h"
#include "state/pos_printing.h"

#include <QJsonArray>

#include <algorithm>

namespace tamrik {

namespace {

// Missing and null values give an empty string. Other types go through their variant, so a numeric
// id 42 becomes "42" and can be compared with text ids.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return {};
    return v.toVariant().toString();
}

// Accepts numbers that arrive as text: " 12.5 " gives 12.5. Text that doesn't parse, such as
// "12,5", and other types such as booleans count as 0.
double jsonNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

// The sort is stable, so sales with the same time keep the order they came in; in the merged list
// the service's sales stay ahead of queued ones.
void sortNewestFirst(QList<Sale> &sales)
{
    std::stable_sort(sales.begin(), sales.end(),
                     [](const Sale &a, const Sale &b) { return a.createdAt > b.createdAt; });
}

} // namespace

// Merges the service's list with the local queue. The queue is read first on purpose of order: a
// sale synced between the two reads then shows up in both lists and is reduced to one, whereas the
// reverse order could miss it in both.
QCoro::Task<QList<Sale>> PosController::recentSales()
{
    const auto keep = shared_from_this();
    QList<Sale> queued;
    try {
        for (const PendingSale &p : co_await _store->loadQueue())
            queued.append(Sale::fromPending(p));
    } catch (...) {
        // An unreadable queue counts as empty, so the service's sales can still be shown.
        queued.clear();
    }
    QList<Sale> remote;
    bool remoteOk = true;
    try {
        remote = co_await _sales->recent();
    } catch (...) {
        // The caller isn't told of the failure; it gets the queued sales alone.
        remoteOk = false;
    }
    if (!remoteOk) {
        sortNewestFirst(queued);
        co_return queued;
    }
    QList<Sale> kept;
    QSet<QString> seen;
    // The service's list goes first, so when a sale is in both, its version wins and the queued
    // copy is skipped. Sales without an id can't be compared and are all kept.
    for (const QList<Sale> *list : {&remote, &queued}) {
        for (const Sale &s : *list) {
            if (!s.id.isEmpty()) {
                if (seen.contains(s.id))
                    continue;
                seen.insert(s.id);
            }
            kept.append(s);
        }
    }
    sortNewestFirst(kept);
    co_return kept;
}

// Asks the service first and turns to the queue on any failure, so a sale that has not been synced
// yet can still be opened by its client reference.
QCoro::Task<Sale> PosController::saleById(QString id)
{
    const auto keep = shared_from_this();
    // The failure is carried out of the handler because the queue has to be awaited, which a catch
    // block does not allow.
    std::exception_ptr serviceFailure;
    try {
        co_return co_await _sales->getById(id);
    } catch (...) {
        serviceFailure = std::current_exception();
    }
    const QList<PendingSale> queue = co_await _store->loadQueue();
    const auto it = std::find_if(queue.cbegin(), queue.cend(), [&](const PendingSale &p) { return p.id == id; });
    // The sale isn't queued either, so the caller gets the service's own error rather than a vague
    // one from here.
    if (it == queue.cend())
        std::rethrow_exception(serviceFailure);

    QHash<QString, QString> catalogNames;
    // No suspension follows the queue read, so the product list can't change under this loop.
    for (const Product &p : std::as_const(_products))
        catalogNames.insert(p.id, p.name);
    QList<SaleItemLine> items;
    for (const QJsonValue &v : it->payload.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        SaleItemLine line;
        const QJsonValue name = item.value(QStringLiteral("name"));
        // The name comes from the item itself, then from the catalog by product id, and last from
        // a generic word, so a product removed from the catalog still gets a line.
        if (name.isString()) {
            line.name = name.toString();
        } else {
            const QString productId = jsonText(item.value(QStringLiteral("productId")));
            const auto known = catalogNames.constFind(productId);
            line.name = known != catalogNames.cend() ? known.value()
                                                     : globalText(QStringLiteral("Item"), QStringLiteral("صنف"));
        }
        line.quantity = jsonNumber(item.value(QStringLiteral("quantity")));
        line.unitPrice = jsonNumber(item.value(QStringLiteral("unitPrice")));
        line.discountAmount = jsonNumber(item.value(QStringLiteral("discountAmount")));
        // Uses the same formula as the receipt: 3 at 20 less a discount of 5 gives 55.
        line.totalPrice = line.quantity * line.unitPrice - line.discountAmount;
        const QJsonValue notes = item.value(QStringLiteral("notes"));
        if (notes.isString())
            line.notes = notes.toString();
        items.append(line);
    }
    // The items and the payment method are then filled in from the stored payload.
    Sale sale = Sale::fromPending(*it);
    sale.items = items;
    sale.paymentMethod = jsonText(it->payload.value(QStringLiteral("paymentMethod")));
    co_return sale;
}

// A failed creation reaches the caller, but a failed refresh of the list does not: the customer
// exists by then, and an error could lead to creating it twice.
QCoro::Task<Customer> PosController::createCustomer(QJsonObject body)
{
    const auto keep = shared_from_this();
    const Customer created = co_await _catalog->createCustomer(body);
    try {
        // The assignment happens only after the answer has arrived, so a failure leaves the
        // previous list in place.
        _customers = co_await _catalog->customers();
        notifyListeners();
    } catch (...) {
    }
    co_return created;
}

// Returns the service's answer to the update, not the entry of the refreshed list, so the result
// is right even when the refresh fails.
QCoro::Task<Customer> PosController::updateCustomer(QString id, QJsonObject body)
{
    const auto keep = shared_from_this();
    const Customer updated = co_await _catalog->updateCustomer(id, body);
    try {
        _customers = co_await _catalog->customers();
        notifyListeners();
    } catch (...) {
    }
    co_return updated;
}

// If the refresh fails, the removed customer stays in the cached list until a later load succeeds.
QCoro::Task<void> PosController::removeCustomer(QString id)
{
    const auto keep = shared_from_this();
    co_await _catalog->removeCustomer(id);
    try {
        _customers = co_await _catalog->customers();
        notifyListeners();
    } catch (...) {
    }
}

// The pattern of the plain delegates below: parameters are taken by value so they live in the
// coroutine, the controller is held until the answer arrives, and errors pass to the screen
// unchanged.
QCoro::Task<QList<QJsonObject>> PosController::crmList(QString kind)
{
    const auto keep = shared_from_this();
    co_return co_await _sales->crmList(kind);
}

QCoro::Task<QList<QJsonObject>> PosController::kdsOrders()
{
    const auto keep = shared_from_this();
    co_return co_await _catalog->kdsOrders();
}

QCoro::Task<void> PosController::setKdsOrderStatus(QString orderId, QString status)
{
    const auto keep = shared_from_this();
    co_await _catalog->setKdsOrderStatus(orderId, status);
}

// This call and those for follow-ups, leads and memberships below change no field of the
// controller and notify no listener, so a screen that wants the new state has to load it again.
QCoro::Task<void> PosController::createAppointment(QJsonObject body)
{
    const auto keep = shared_from_this();
    co_await _sales->createAppointment(body);
}

QCoro::Task<void> PosController::createFollowUp(QJsonObject body)
{
    const auto keep = shared_from_this();
    co_await _sales->createFollowUp(body);
}

QCoro::Task<void> PosController::completeFollowUp(QString id)
{
    const auto keep = shared_from_this();
    co_await _sales->completeFollowUp(id);
}

QCoro::Task<void> PosController::createLead(QJsonObject body)
{
    const auto keep = shared_from_this();
    co_await _sales->createLead(body);
}

QCoro::Task<void> PosController::updateLead(QString id, QJsonObject body)
{
    const auto keep = shared_from_this();
    co_await _sales->updateLead(id, body);
}

QCoro::Task<void> PosController::convertLead(QString id)
{
    const auto keep = shared_from_this();
    co_await _sales->convertLead(id);
}

QCoro::Task<void> PosController::createMembership(QJsonObject body)
{
    const auto keep = shared_from_this();
    co_await _sales->createMembership(body);
}

// The two amounts are separate because they may differ, as when a customer pays 100 and is
// credited 120.
QCoro::Task<void> PosController::topupMembership(QString id, double creditedAmount, double paidAmount)
{
    const auto keep = shared_from_this();
    co_await _sales->topupMembership(id, creditedAmount, paidAmount);
}

// No wallet, an empty wallet and a failed lookup all give the same empty result, so the caller can
// offer a wallet only when there is something in it to spend.
QCoro::Task<std::optional<MembershipWallet>> PosController::activeMembership(QString customerId)
{
    const auto keep = shared_from_this();
    try {
        const std::optional<MembershipWallet> wallet = co_await _sales->activeMembership(customerId);
        if (wallet && wallet->walletBalance > 0)
            co_return wallet;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> PosController::createReturn(QString saleId, QJsonArray items)
{
    const auto keep = shared_from_this();
    co_await _sales->createReturn(saleId, items);
}

QCoro::Task<QList<QJsonObject>> PosController::returnableItems(QString saleId)
{
    const auto keep = shared_from_this();
    co_return co_await _sales->returnableItems(saleId);
}

QCoro::Task<QList<QJsonObject>> PosController::returnsList()
{
    const auto keep = shared_from_this();
    co_return co_await _sales->returnsList();
}

QCoro::Task<QJsonObject> PosController::eInvoiceStatus()
{
    const auto keep = shared_from_this();
    co_return co_await _sales->eInvoiceStatus();
}

QCoro::Task<QList<QJsonObject>> PosController::eInvoiceSubmissions()
{
    const auto keep = shared_from_this();
    co_return co_await _sales->eInvoiceSubmissions();
}

QCoro::Task<QList<QJsonObject>> PosController::eInvoices()
{
    const auto keep = shared_from_this();
    co_return co_await _sales->eInvoices();
}

// Hands the levels to the caller and leaves the cached counts that checkout uses as they are.
QCoro::Task<QList<QJsonObject>> PosController::stockLevels()
{
    const auto keep = shared_from_this();
    co_return co_await _catalog->stock(std::nullopt);
}

QCoro::Task<QList<PosShift>> PosController::shiftsHistory()
{
    const auto keep = shared_from_this();
    co_return co_await _shifts->list();
}

QCoro::Task<QByteArray> PosController::productImage(QString productId, std::optional<QString> updatedAt)
{
    const auto keep = shared_from_this();
    co_return co_await _catalog->productImage(productId, updatedAt);
}

// No printer gives an empty result, but a rendering error passes to the caller, unlike in the two
// print methods below.
QCoro::Task<std::optional<QByteArray>> PosController::renderInvoicePdf(ReceiptData data)
{
    const auto keep = shared_from_this();
    if (!_printer)
        co_return std::nullopt;
    co_return co_await _printer->renderInvoicePdf(data);
}

// Prints the receipt alone: the false argument keeps the drawer shut, and no kitchen ticket
// follows. A missing printer and a failed print both return false.
QCoro::Task<bool> PosController::printReceipt(ReceiptData data)
{
    const auto keep = shared_from_this();
    if (!_printer)
        co_return false;
    try {
        co_return co_await _printer->printReceipt(data, false);
    } catch (...) {
        co_return false;
    }
}

// Reports failures as false, like the receipt print above, so a screen can handle both in the same
// way.
QCoro::Task<bool> PosController::reprintA4Dispatch(ReceiptData data)
{
    const auto keep = shared_from_this();
    if (!_printer)
        co_return false;
    try {
        co_return co_await _printer->printA4Dispatch(data);
    } catch (...) {
        co_return false;
    }
}

} // namespace tamrik
