/*
 * Maps a card's route to a function that builds its page, so the hub can open a page without
 * knowing its class. Keys match whole routes: "/inventory" has an entry, but "/inventory/batches"
 * does not fall back to it.
 */
#include "screens/cashier/home_routes.h"

#include "screens/backoffice/categories_screen.h"
#include "screens/backoffice/customers_screen.h"
#include "screens/backoffice/einvoicing_screen.h"
#include "screens/backoffice/inventory_screen.h"
#include "screens/backoffice/kds_screen.h"
#include "screens/backoffice/products_screen.h"
#include "screens/backoffice/returns_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/backoffice/warehouses_screen.h"
#include "screens/crm/crm_screen.h"

namespace tamrik {

namespace {
// Each call makes a new page without a parent, so the caller must hand it to an owner. The screen
// class has to be constructible from a PosScope alone.
template <typename Screen> QWidget *page(PosScope scope)
{
    return new Screen(scope);
}
} // namespace

const QHash<QString, HomePage> &homeRoutes()
{
    static const QHash<QString, HomePage> routes{
        {QStringLiteral("/sales"), page<SalesScreen>},
        {QStringLiteral("/returns"), page<ReturnsScreen>},
        {QStringLiteral("/products"), page<ProductsScreen>},
        {QStringLiteral("/categories"), page<CategoriesScreen>},
        {QStringLiteral("/warehouses"), page<WarehousesScreen>},
        {QStringLiteral("/inventory"), page<InventoryScreen>},
        {QStringLiteral("/customers"), page<CustomersScreen>},
        {QStringLiteral("/einvoicing"), page<EInvoicingScreen>},
        {QStringLiteral("/kds"), page<KdsScreen>},
        {QStringLiteral("/crm"), page<CrmScreen>},
    };
    return routes;
}

} // namespace tamrik
