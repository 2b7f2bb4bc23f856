// Checkout: branch and stock checks, amounts, commit or queue, stock bookkeeping, receipt and printing.
#include "state/pos_controller.h"

#include "core/answer_cut_short.h"
#include "core/api_exception.h"
#include "core/detached_task.h"
#include "core/local_store.h"
#include "core/money.h"
#include "core/network_exception.h"
#include "engine/log.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"
#include "printing/receipt_seller.h"
#include "services/sales_service.h"
#include "services/zatca.h"
#include "state/cart_state.h"
#include "state/pos_printing.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tamrik {

namespace {

// The text goes on the receipt. There is no default branch, so a compiler that checks switches can
// point out a method added without a label; a value outside the enum gives a null string.
QString paymentLabelAr(PayMethod method)
{
    switch (method) {
    case PayMethod::cash:
        return QStringLiteral("نقدي");
    case PayMethod::card:
        return QStringLiteral("بطاقة");
    case PayMethod::mixed:
        return QStringLiteral("نقدي وبطاقة");
    case PayMethod::bankTransfer:
        return QStringLiteral("تحويل بنكي");
    case PayMethod::credit:
        return QStringLiteral("آجل");
    }
    return {};
}

// Codes the service may answer while it could still have stored the sale, or asks to be retried.
bool retryableStatus(int status)
{
    // True sends the sale to the local queue, false fails the checkout: 503 or 409 is queued,
    // while 400 or 422 reaches the cashier as an error.
    return status >= 500 || status == 408 || status == 409 || status == 425 || status == 429;
}

QString stockText(double stock)
{
    // Cuts toward zero instead of rounding, so a message never shows more than is there: 7.9 reads
    // as 7.
    const double whole = std::trunc(stock);
    return QString::number(whole, 'f', 0);
}

} // namespace

// A code other than these three gives the same result as no order type, and the kitchen ticket is
// then called without a label.
std::optional<QString> PosController::_orderTypeLabelAr(const std::optional<QString> &orderType)
{
    if (!orderType)
        return std::nullopt;
    if (*orderType == QStringLiteral("dine_in"))
        return QStringLiteral("محلي");
    if (*orderType == QStringLiteral("takeaway"))
        return QStringLiteral("سفري");
    if (*orderType == QStringLiteral("delivery"))
        return QStringLiteral("توصيل");
    return std::nullopt;
}

// Nothing suspends before the sale is posted, so the checks, the amounts and the payload all see
// one state of the cart and the controller. Branch and stock errors leave before anything is sent.
// Once the sale is stored or queued, a QR or printing failure no longer fails the checkout.
QCoro::Task<CheckoutResult> PosController::checkout(const CartState &cart, CheckoutOptions o)
{
    // Holds the controller alive across the suspensions below; the lambda that captures a bare
    // this relies on it too.
    const auto keep = shared_from_this();
    // Read everything of the cart before the first suspension: the page may clear it meanwhile.
    const QList<CartLine> lines = cart.lines();
    const double overallDiscount = cart.overallDiscount();
    const double subtotal = cart.subtotal();
    const double taxAmount = cart.taxAmount();
    const double total = cart.total();
    const double taxRate = cart.taxRateEffective();

    // 1-2. Branch
    std::optional<Warehouse> branch;
    // An id that matches no known warehouse is not an error: the sale falls back to the default
    // branch.
    if (o.warehouseId) {
        for (const Warehouse &w : std::as_const(_warehouses)) {
            if (w.id == *o.warehouseId) {
                branch = w;
                break;
            }
        }
    }
    const std::optional<Warehouse> dw = defaultWarehouse();
    if (!branch)
        branch = dw;
    if (!branch)
        throw CheckoutStateError(
            globalText(QStringLiteral("No default branch/warehouse"), QStringLiteral("لا يوجد فرع/مستودع افتراضي")));
    // Decides both the stock check and the later deduction, so a sale from another branch neither
    // reads nor lowers the cached counts.
    const bool defaultBranchSale = dw && dw->id == branch->id;

    // 3. Stock, summed per tracked product that the cache knows
    if (_isGoods() && defaultBranchSale) {
        // A hash has no fixed order. This list keeps the order of the cart, so the error names the
        // first product in it that runs short.
        QList<QString> order;
        // Quantities are summed by product id because lines can share a product: with 5 in stock,
        // lines of 3 and 4 each pass alone, but together they ask for 7 and are refused.
        QHash<QString, std::pair<double, QString>> wanted;
        for (const CartLine &line : lines) {
            // A product missing from the cache has an unknown stock, not a stock of zero, so it is
            // let through.
            if (!line.product || !line.product->trackInventory || !_stock.contains(line.product->id))
                continue;
            auto it = wanted.find(line.product->id);
            if (it == wanted.end()) {
                order.append(line.product->id);
                wanted.insert(line.product->id, {line.quantity, line.product->name});
            } else {
                it->first += line.quantity;
            }
        }
        for (const QString &id : std::as_const(order)) {
            // value() returns a temporary pair; the const reference keeps it alive for the whole
            // loop body.
            const auto &[qty, name] = wanted.value(id);
            const double available = _stock.value(id, 0);
            // Selling exactly what is left passes; only more than that is refused.
            if (qty > available) {
                const QString s = stockText(available);
                throw CheckoutError(globalText(
                    QStringLiteral("The requested quantity of \"%1\" exceeds available stock (%2)").arg(name, s),
                    QStringLiteral("الكمية المطلوبة من «%1» تتجاوز المتوفر بالمخزون (%2)").arg(name, s)));
            }
        }
    }

    // 4. Amounts
    const double due = roundMoney(std::max(0.0, total));
    // What is left to pay after the wallet. With 115 due, a membership amount of 40 leaves 75, and
    // one of 200 leaves 0 rather than a negative sum. The lower limit of zero on the amount due
    // keeps the clamp's bounds in order.
    const double net = roundMoney(std::clamp(due - o.membershipAmount.value_or(0), 0.0, due));
    std::optional<double> cash;
    std::optional<double> card;
    std::optional<double> paid = o.paidAmount;
    if (o.method == PayMethod::mixed) {
        // The cash part can't exceed the net amount, and the card takes the remainder, so the two
        // add up to it: of 75, cash 50 leaves card 25, and cash 90 is cut to 75 with card 0.
        cash = roundMoney(std::clamp(o.cashAmount.value_or(0), 0.0, net));
        card = roundMoney(net - *cash);
        // A mixed payment always covers the net amount, so a paid amount from the options is
        // replaced here. Other methods pass theirs on as given, even when absent.
        paid = net;
    }

    // 5-6. Payload
    SalePayloadOptions po;
    po.customerId = o.customerId;
    po.customerPhone = o.customerPhone;
    po.paidAmount = paid;
    po.membershipId = o.membershipId;
    po.membershipAmount = o.membershipAmount;
    po.cashAmount = cash;
    po.cardAmount = card;
    po.customFields = o.customFields;
    po.sendToKitchen = o.sendToKitchen;
    po.orderType = o.orderType;
    po.tableNumber = o.tableNumber;
    // The ticket tried again after a failed queue write keeps the reference the service may hold its sale under.
    const auto unsettled = _unsettledTickets.constFind(&cart);
    // The same reference goes into the payload and, if the sale is queued, becomes the id of the
    // queue entry, which ties both records to one sale.
    const QString clientRef = unsettled != _unsettledTickets.cend() ? unsettled->clientRef : _newUuid();
    // Built once and used for both the post and the queue, so the queue holds exactly what the
    // service was asked to store.
    const QJsonObject payload =
        SalesService::buildPayload(clientRef, branch->id, o.method, lines, taxRate, overallDiscount, po);
    // The cart may go while the sale is posted.
    const QPointer<const CartState> ticket(&cart);
    // If the cart is gone by then, the pointer is null and the call finds no entry; the cart's
    // destroyed signal has already removed it.
    const auto settled = [this, ticket] { _dropTicketRef(ticket.data()); };

    // 7. Commit or queue
    Sale sale;
    // sync means the service stored the sale. queuedSync means it must be queued but the till
    // counts as online, so a sync starts at once. queuedOffline queues it, marks the till offline
    // and starts no sync.
    enum class After { sync, queuedSync, queuedOffline } after = After::sync;
    // The handlers only record the outcome, because C++ does not allow co_await inside a catch
    // block; the queue write follows after them.
    try {
        sale = co_await _sales->createFromPayload(payload);
    } catch (const ApiException &e) {
        if (!retryableStatus(e.statusCode())) {
            // A final refusal ends this attempt, so the kept reference is dropped and a corrected
            // ticket is sent under a new one.
            settled();
            throw CheckoutError(e.message());
        }
        after = After::queuedSync;
    } catch (const AnswerCutShort &) {
        // The service answered and may hold the sale: it stays online, and the sync settles it now.
        after = After::queuedSync;
    } catch (const NetworkException &) {
        after = After::queuedOffline;
    } catch (...) {
        // An unknown failure says nothing about whether the service stored the sale, so it is
        // queued rather than lost.
        after = After::queuedSync;
    }
    if (after != After::sync) {
        // Whether or not the service holds the sale, this till must: a sale it cannot keep fails the checkout.
        try {
            sale =
                co_await _queueForRetry(clientRef, payload, after == After::queuedOffline, subtotal, taxAmount, total);
        } catch (...) {
            // Neither side is known to hold the sale now. Keeping the reference lets the next try
            // of this ticket use it again instead of looking like a second sale.
            if (ticket)
                _keepTicketRef(*ticket, clientRef);
            throw;
        }
    }
    // The service or the queue holds the sale from here on, so the next sale from the same cart
    // needs a new reference.
    settled();
    if (after != After::queuedOffline)
        _startSyncDetached();

    // 8. Stock
    if (defaultBranchSale)
        _consumeStock(lines);

    // 9. QR
    std::optional<QString> qr;
    // An exception here would report a finished sale as failed and invite the cashier to ring it
    // up again. The receipt goes out without the code instead.
    try {
        qr = qrForSale(sale, _company);
    } catch (...) {
        logLine(QStringLiteral("[checkout] QR build failed (sale already committed): ") +
                exceptionText(std::current_exception()));
    }

    // 10. Receipt
    ReceiptData r;
    r.storeName = _storeName();
    r.taxNumber = _company ? _company->taxNumber : QString();
    r.invoiceNumber = sale.invoiceNumber;
    r.createdAt = sale.createdAt;
    for (const CartLine &line : lines) {
        ReceiptLine rl;
        rl.name = line.name;
        rl.qty = line.quantity;
        rl.unitPrice = line.unitPrice;
        rl.lineDiscount = line.effectiveDiscount();
        // For example, 2 at 50 with a line discount of 10 gives 90.
        rl.lineTotal = line.unitPrice * line.quantity - rl.lineDiscount;
        rl.notes = line.notes;
        r.lines.append(rl);
    }
    // The cart's subtotal is taken as already reduced by the overall discount, so adding it back
    // gives the gross figure: 90 with a discount of 10 prints as 100 less 10.
    r.subtotalGross = subtotal + overallDiscount;
    r.discount = overallDiscount;
    r.vatAmount = taxAmount;
    r.vatRate = taxRate;
    r.taxEnabled = _company ? _company->taxEnabled : true;
    r.total = total;
    r.paymentLabel = paymentLabelAr(o.method);
    r.zatcaQr = qr;
    r.unsynced = sale.unsynced;
    if (_company)
        applySeller(r, *_company);
    r.customerName = sale.customerName;
    r.notes = sale.notes;
    r.statusLabel = sale.status ? statusLabelAr(*sale.status) : std::nullopt;
    r.paid = sale.paidAmount;
    // Taking the difference, not the requested amount, respects the cap above: a wallet amount of
    // 200 against 115 due prints as 115.
    r.membershipAmount = roundMoney(due - net); // what the wallet took off the amount due
    r.customFields = o.customFields;
    r.isKitchen = false;

    // 11. Printing, started and not awaited
    PrintJob job;
    if (_printer) {
        const PrinterSettings settings = _printer->settings();
        const bool thermal = settings.format == PrintFormat::thermal;
        // Bank transfers and credit sales leave the drawer shut, whatever the printer settings
        // say.
        const bool drawerMethod =
            o.method == PayMethod::cash || o.method == PayMethod::card || o.method == PayMethod::mixed;
        const bool drawer = thermal && settings.openDrawer && drawerMethod;
        if (thermal) {
            job = PrintJob(_thermalJob(r, drawer, sale, o.orderType, o.tableNumber));
        } else {
            job = PrintJob(_printer->printA4Dispatch(r));
            // The kitchen ticket runs as a task of its own here, so the returned job reports on
            // the A4 print alone. The lambda owns copies, since checkout has returned by the time
            // they may be needed.
            startDetached([keep, sale, receiptLines = r.lines, orderType = o.orderType, table = o.tableNumber] {
                return keep->_printKitchenTicketQuietly(sale, receiptLines, orderType, table);
            });
        }
    } else {
        // Without a printer the caller still gets a job to wait for, one that ends with false.
        job = PrintJob([]() -> QCoro::Task<bool> { co_return false; }());
    }

    co_return CheckoutResult{r, true, o.changeDue, job};
}

// Prints the receipt and then the kitchen ticket, one after the other on the same printer service.
// The parameters are taken by value because checkout doesn't wait for this task. The result tells
// about the receipt only.
QCoro::Task<bool> PosController::_thermalJob(ReceiptData receipt, bool drawer, Sale sale,
                                             std::optional<QString> orderType, std::optional<QString> tableNumber)
{
    const auto keep = shared_from_this();
    bool printed = false;
    try {
        // A failed receipt becomes false instead of leaving the method, so the kitchen still gets
        // its ticket.
        printed = co_await _printer->printReceipt(receipt, drawer);
    } catch (...) {
        printed = false;
    }
    co_await _printKitchenTicketQuietly(sale, receipt.lines, orderType, tableNumber);
    co_return printed;
}

// Swallows every printing error: the sale is already committed, and neither caller has a way to
// report a lost kitchen ticket.
QCoro::Task<void> PosController::_printKitchenTicketQuietly(Sale sale, QList<ReceiptLine> lines,
                                                            std::optional<QString> orderType,
                                                            std::optional<QString> tableNumber)
{
    const auto keep = shared_from_this();
    try {
        co_await _printer->printKitchenTicket(sale.createdAt, sale.invoiceNumber, lines, _orderTypeLabelAr(orderType),
                                              _storeName(), tableNumber);
    } catch (...) {
    }
}

// Called when the queue write failed. The first reference kept for a cart stays, and the early
// return also prevents a second pair of signal connections.
void PosController::_keepTicketRef(const CartState &cart, const QString &clientRef)
{
    if (_unsettledTickets.contains(&cart))
        return;
    const CartState *key = &cart;
    UnsettledTicket &kept = _unsettledTickets[key];
    kept.clientRef = clientRef;
    // An emptied ticket starts another sale, which must not pass for this one at the service.
    kept.emptied = connect(&cart, &ChangeNotifier::changed, this, [this, key] {
        if (key->isEmpty())
            _dropTicketRef(key);
    });
    // Without this, a new cart created at the same address could inherit the old reference. The
    // pointer serves only as a key here and is not dereferenced.
    kept.gone = connect(&cart, &QObject::destroyed, this, [this, key] { _dropTicketRef(key); });
}

// The pointer is only looked up, so null or a cart without an entry does nothing.
void PosController::_dropTicketRef(const CartState *cart)
{
    const auto it = _unsettledTickets.find(cart);
    if (it == _unsettledTickets.end())
        return;
    // The handles live in the entry, so both connections must be cut before it is erased;
    // otherwise they would pile up on a cart that fails more than once.
    disconnect(it->emptied);
    disconnect(it->gone);
    _unsettledTickets.erase(it);
}

void PosController::_startSyncDetached()
{
    startDetached([keep = shared_from_this()] { return keep->_syncNow(); }, QStringLiteral("[POS sync]"));
}

QCoro::Task<Sale> PosController::_queueForRetry(QString clientRef, QJsonObject payload, bool networkFailure,
                                                double subtotal, double taxAmount, double total)
{
    const auto keep = shared_from_this();
    // One time stamp serves the queue entry and the returned sale, so the receipt and the queue
    // agree.
    const QDateTime now = _now();
    PendingSale pending;
    pending.id = clientRef;
    pending.createdAt = now;
    pending.payload = payload;
    pending.subtotal = subtotal;
    pending.taxAmount = taxAmount;
    pending.totalAmount = total;
    if (_shift)
        pending.shiftId = _shift->id;
    pending.attempts = 0;
    // Into this cashier's queue, also when the post ended after another cashier signed in.
    co_await _store->enqueue(pending, _storeScope);
    // The sale is already safe on disk, so a failed count must not look like a failed sale; the
    // old count then stays.
    try {
        if (_ownsStore())
            _pendingCount = int((co_await _store->loadQueue()).size());
    } catch (...) {
    }
    // An answer from the service, even an error, leaves the till online; only a network failure
    // changes that.
    if (networkFailure)
        _online = false;
    notifyListeners();
    co_return Sale::local(now, clientRef, subtotal, taxAmount, total);
}

// Lowers the counts in memory at once, so the next checkout checks against them, and leaves the
// disk write to a detached task.
void PosController::_consumeStock(const QList<CartLine> &lines)
{
    if (!_isGoods())
        return;
    bool changed = false;
    for (const CartLine &line : lines) {
        if (!line.product || !line.product->trackInventory)
            continue;
        // find() is used because operator[] would add an unknown product with a count of zero, and
        // later sales of it would then be refused.
        auto it = _stock.find(line.product->id);
        if (it == _stock.end())
            continue;
        it.value() -= line.quantity;
        changed = true;
    }
    if (!changed)
        return;
    ++_soldOutRevision;
    startDetached(
        [keep = shared_from_this()]() -> QCoro::Task<void> {
            // The write runs to its end without suspending: let the sale's receipt be built and sent first.
            // The map is taken after the wait, so a later change is never overwritten by an older copy.
            co_await sleepFor(std::chrono::milliseconds(0));
            // Tested after the wait, since the cashier may have changed in the meantime and this
            // map must not land in another one's store.
            if (!keep->_ownsStore())
                co_return;
            const QHash<QString, double> stock = keep->_stock;
            co_await keep->_store->saveStock(stock);
        },
        QStringLiteral("[POS]"));
    notifyListeners();
}

} // namespace tamrik
