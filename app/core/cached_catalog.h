#pragma once
// The catalog as read back from the local cache.
#include "models/category.h"
#include "models/company.h"
#include "models/product.h"
#include "models/warehouse.h"

#include <QList>

#include <optional>

namespace tamrik {

struct CachedCatalog {
    QList<Product> products;
    QList<Category> categories;
    QList<Warehouse> warehouses;
    std::optional<Company> company;
};

} // namespace tamrik
