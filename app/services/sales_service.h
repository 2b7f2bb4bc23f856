#pragma once
// The selling side of the service: sales, the offline sync, customer relations, memberships, returns
// and e-invoicing, plus the builder of the sale payload. Stateless; called by PosController.
#include "models/cart_line.h"
#include "models/membership_wallet.h"
#include "models/pay_method.h"
#include "models/pending_sale.h"
#include "models/sale.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <optional>

namespace tamrik {

class ApiClient;

// The optional inputs of the sale payload; each key is written only under its condition.
struct SalePayloadOptions {
    std::optional<QString> customerId{};
    std::optional<QString> customerPhone{};
    std::optional<double> paidAmount{};
    std::optional<QString> membershipId{};
    std::optional<double> membershipAmount{};
    std::optional<double> cashAmount{}; // mixed payments
    std::optional<double> cardAmount{};
    std::optional<CustomFields> customFields{}; // (label, trimmed value) in entry order
    bool sendToKitchen = false;
    std::optional<QString> orderType{}; // "dine_in", "takeaway", "delivery"
    std::optional<QString> tableNumber{};
};

class SalesService
{
public:
    explicit SalesService(ApiClient &api) : _api(api) {}

    // Sales since today's local midnight, all pages.
    QCoro::Task<QList<Sale>> recent();
    QCoro::Task<Sale> getById(QString id);
    // The body of POST /sales and the payload kept in the queue. Writes the numbers as given.
    static QJsonObject buildPayload(const QString &clientRef, const QString &warehouseId, PayMethod method,
                                    const QList<CartLine> &lines, double taxRate, double overallDiscount,
                                    const SalePayloadOptions &options = {});
    QCoro::Task<Sale> createFromPayload(QJsonObject payload);
    // The ids the service reports "synced" or "duplicate"; no request for an empty list.
    QCoro::Task<QSet<QString>> sync(QList<PendingSale> sales);

    // kind: "followups", "appointments", "memberships" or "leads".
    QCoro::Task<QList<QJsonObject>> crmList(QString kind);
    QCoro::Task<void> createAppointment(QJsonObject body);
    QCoro::Task<void> createFollowUp(QJsonObject body);
    QCoro::Task<void> completeFollowUp(QString id);
    QCoro::Task<void> createLead(QJsonObject body);
    QCoro::Task<void> updateLead(QString id, QJsonObject body);
    QCoro::Task<void> convertLead(QString id);
    QCoro::Task<void> createMembership(QJsonObject body);
    QCoro::Task<void> topupMembership(QString id, double credited, double paid);
    // A wallet with money on it, or none (also on every failure).
    QCoro::Task<std::optional<MembershipWallet>> activeMembership(QString customerId);

    QCoro::Task<void> createReturn(QString saleId, QJsonArray items);
    QCoro::Task<QList<QJsonObject>> returnableItems(QString saleId);
    QCoro::Task<QList<QJsonObject>> returnsList();

    QCoro::Task<QJsonObject> eInvoiceStatus();
    QCoro::Task<QList<QJsonObject>> eInvoiceSubmissions();
    QCoro::Task<QList<QJsonObject>> eInvoices();

private:
    ApiClient &_api;
};

// Midnight of the clock's local date, in UTC, as the service's date-time text.
QString startOfLocalDayUtc(const QDateTime &now);

} // namespace tamrik
