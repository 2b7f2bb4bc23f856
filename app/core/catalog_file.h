#pragma once
// The catalog cache's file, {"savedAt","products":[...],"categories","warehouses","company"}: written as
// text straight from the models, and read with the products taken from the text directly when it is
// plain strict JSON. LocalStore is its user; QJsonDocument reads what it writes and it reads what
// QJsonDocument writes, with the same result as reading through QJsonDocument.
#include "core/cached_catalog.h"

#include <QByteArray>

namespace tamrik {

QByteArray catalogFileText(const QString &savedAt, const QList<Product> &products, const QList<Category> &categories,
                           const QList<Warehouse> &warehouses, const std::optional<Company> &company);

// None when the bytes are not a JSON object. Throws FormatError on any bad element.
std::optional<CachedCatalog> readCatalogFile(const QByteArray &bytes);

} // namespace tamrik
