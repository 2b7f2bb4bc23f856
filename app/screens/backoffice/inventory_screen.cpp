#include "screens/backoffice/inventory_screen.h"

#include "components/records_page.h"
#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/request_outcome.h"
#include "core/search_text.h"
#include "models/json_values.h"
#include "screens/backoffice/quantity_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

#include <QPointer>

namespace tamrik {

struct InventoryScreen::Load {
    static QCoro::Task<void> run(std::shared_ptr<PosController> controller, QPointer<InventoryScreen> screen)
    {
        RequestOutcome<QList<QJsonObject>> outcome = co_await outcomeOf(controller->stockLevels());
        if (!screen)
            co_return;
        if (outcome.answer) {
            screen->applyRows(*outcome.answer);
            co_return;
        }
        screen->_error = outcome.error;
        screen->_loading = false;
        screen->apply();
    }
};

InventoryScreen::InventoryScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(fillWithRecordsTable(this))
{
    setObjectName(QStringLiteral("inventoryScreen"));
    apply();
    if (!_scope.controller)
        return;
    const std::shared_ptr<PosController> controller = _scope.controller->shared_from_this();
    const QPointer<InventoryScreen> self(this);
    startDetached(Load::run(controller, self), QStringLiteral("[inventory]"));
}

QString InventoryScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

double InventoryScreen::_num(const QJsonValue &value)
{
    return jsonNumber(value);
}

bool InventoryScreen::isLow(const QJsonObject &stock)
{
    const double available = _num(stock.value(QStringLiteral("currentQuantity"))) -
                             _num(stock.value(QStringLiteral("reservedQuantity"))) -
                             _num(stock.value(QStringLiteral("damagedQuantity")));
    const double reorderPoint =
        _num(stock.value(QStringLiteral("product")).toObject().value(QStringLiteral("reorderPoint")));
    // A comparison with NaN is false: not low.
    return available <= reorderPoint;
}

RecordRow InventoryScreen::_row(const QJsonObject &stock) const
{
    const QJsonObject product = stock.value(QStringLiteral("product")).toObject();
    const QJsonObject warehouse = stock.value(QStringLiteral("warehouse")).toObject();
    const QString location =
        jsonTextForm(stock.value(QStringLiteral("location")).toObject().value(QStringLiteral("code")));
    const double current = _num(stock.value(QStringLiteral("currentQuantity")));
    const double reserved = _num(stock.value(QStringLiteral("reservedQuantity")));
    const double damaged = _num(stock.value(QStringLiteral("damagedQuantity")));
    const bool low = isLow(stock);
    const QColor state(low ? kAlertRed : kSuccessGreen);
    return {RecordCell::plain(jsonText(product.value(QStringLiteral("name"))).value_or(QStringLiteral("—")) +
                              QStringLiteral(" (") + jsonTextForm(product.value(QStringLiteral("sku"))) +
                              QLatin1Char(')')),
            RecordCell::plain(jsonText(warehouse.value(QStringLiteral("name"))).value_or(QStringLiteral("—"))),
            location.isEmpty() ? RecordCell::plain(QStringLiteral("—"), QColor(kSecondaryGrey))
                               : RecordCell::outlined(location),
            RecordCell::plain(quantityText(current), {}, QFont::Bold),
            RecordCell::plain(quantityText(reserved)),
            RecordCell::plain(quantityText(damaged)),
            RecordCell::bold(quantityText(current - reserved - damaged), state),
            statusPill(low ? t(u"Low", u"منخفض") : t(u"In stock", u"متوفر"), state)};
}

void InventoryScreen::applyRows(const QList<QJsonObject> &rows)
{
    _rows = rows;
    _cells.clear();
    _keys.clear();
    _cells.reserve(rows.size());
    _keys.reserve(rows.size());
    for (const QJsonObject &stock : rows) {
        _cells.append(_row(stock));
        const QJsonObject product = stock.value(QStringLiteral("product")).toObject();
        _keys.append(searchKey(jsonTextForm(product.value(QStringLiteral("name")))) + QLatin1Char('\n') +
                     searchKey(jsonTextForm(product.value(QStringLiteral("sku")))));
    }
    _error.reset();
    _loading = false;
    apply();
}

void InventoryScreen::apply()
{
    RecordsTable::Params params;
    params.title = t(u"Inventory", u"المخزون");
    params.searchHint = t(u"Search for a product…", u"ابحث عن منتج…");
    params.columns = {t(u"Product", u"المنتج"),    t(u"Branch", u"الفرع"),
                      t(u"Location", u"الموقع"),   t(u"Current quantity", u"الكمية الحالية"),
                      t(u"Reserved", u"المحجوزة"), t(u"Damaged", u"التالفة"),
                      t(u"Available", u"المتاحة"), t(u"Status", u"الحالة")};
    params.loading = _loading;
    params.error = _error;
    params.rows = _cells;
    params.searchKeys = _keys;
    _table->apply(std::move(params));
}

} // namespace tamrik
