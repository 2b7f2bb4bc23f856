/*
 * Maps route paths to functions that build the page behind each. The table is filled on the first
 * call of homeRoutes and shared by const reference from then on, so no page is built until a
 * caller runs its entry.
 */
#include "screens/home_routes.h"

#include "screens/categories_screen.h"
#include "screens/crm_screen.h"
#include "screens/customers_screen.h"
#include "screens/einvoicing_screen.h"
#include "screens/inventory_screen.h"
#include "screens/kds_screen.h"
#include "screens/products_screen.h"
#include "screens/returns_screen.h"
#include "screens/sales_screen.h"
#include "screens/warehouses_screen.h"

namespace tamrik {

namespace {
// Gives each screen class a function of the same shape, so that all fit in one table. The page is
// created without a parent: whoever calls this must take ownership.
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
