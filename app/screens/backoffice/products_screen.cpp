/*
 * Turns the controller's products into table rows and search keys, then gives both to a records
 * table with texts in the current language. The constructor and each change signal run reload(),
 * which remakes the two lists and ends in apply(). Row i and key i describe the same product, so
 * both lists must be cleared and filled together.
 */
#include "screens/backoffice/products_screen.h"

#include "components/records_page.h"
#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/money.h"
#include "core/search_text.h"
#include "screens/backoffice/quantity_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

#include <cmath>

namespace tamrik {

ProductsScreen::ProductsScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(fillWithRecordsTable(this))
{
    setObjectName(QStringLiteral("productsScreen"));
    // Without a controller nothing is connected, and reload() below fills the table with no rows.
    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &ProductsScreen::reload);
    reload();
}

QString ProductsScreen::reorderLevelText(double level)
{
    // 1500 takes the first branch, 1234.5 the second. NaN and infinity also go to formatMoney,
    // because isWholeQuantity rejects them.
    return isWholeQuantity(level) ? quantityText(level) : formatMoney(level);
}

void ProductsScreen::reload()
{
    const bool english = uiIsEnglish(this);
    const auto t = [english](const char16_t *en, const char16_t *ar) { return QString::fromUtf16(english ? en : ar); };
    // Both pills are made once before the loop and copied into the rows, as they differ only by
    // status and not by product.
    const RecordCell active = statusPill(t(u"Active", u"نشط"), QColor(kSuccessGreen));
    const RecordCell suspended = statusPill(t(u"Suspended", u"موقوف"), QColor(kSecondaryGrey));
    _rows.clear();
    _keys.clear();
    const QList<Product> products = _scope.controller ? _scope.controller->products() : QList<Product>();
    _rows.reserve(products.size());
    _keys.reserve(products.size());
    for (const Product &p : products) {
        // The cells follow the order of params.columns in apply(); a column added or moved there
        // needs the same change here.
        _rows.append({RecordCell::bold(p.sku), RecordCell::plain(p.barcode.value_or(QStringLiteral("—"))),
                      RecordCell::plain(p.name), RecordCell::plain(p.categoryName.value_or(QStringLiteral("—"))),
                      RecordCell::plain(formatMoney(p.purchasePrice)),
                      RecordCell::bold(formatMoney(p.sellingPrice), QColor(kSelectedOrange)),
                      RecordCell::plain(reorderLevelText(p.reorderPoint)), p.isActive ? active : suspended});
        // Fields apart, so that a search never matches across two of them.
        _keys.append(searchKey(p.name) + QLatin1Char('\n') + searchKey(p.sku) + QLatin1Char('\n') +
                     searchKey(p.barcode.value_or(QString())));
    }
    apply();
}

// Reads _rows and _keys as reload() left them and copies them into the parameters, so the members
// keep their contents.
void ProductsScreen::apply()
{
    const bool english = uiIsEnglish(this);
    const auto t = [english](const char16_t *en, const char16_t *ar) { return QString::fromUtf16(english ? en : ar); };
    RecordsTable::Params params;
    params.title = t(u"Products", u"المنتجات");
    params.searchHint = t(u"Search by name, barcode, or code…", u"ابحث بالاسم أو الباركود أو الرمز…");
    params.columns = {t(u"Product code", u"رمز المنتج"),   t(u"Barcode", u"الباركود"),
                      t(u"Product name", u"اسم المنتج"),   t(u"Category", u"الفئة"),
                      t(u"Purchase price", u"سعر الشراء"), t(u"Selling price", u"سعر البيع"),
                      t(u"Reorder level", u"حد الطلب"),    t(u"Status", u"الحالة")};
    params.rows = _rows;
    params.searchKeys = _keys;
    _table->apply(std::move(params));
}

} // namespace tamrik
