/*
 * Turns a catalog into compact JSON text and reads it back, with a fast way for the long products
 * array and a general one for the rest. Writing and reading a product both walk productFields(),
 * so one table settles its keys, their order and the member types. Reading first takes the
 * products straight from the bytes with a StrictJsonReader and parses what remains through
 * QJsonDocument. When that way gives up or throws a FormatError, readCatalogFile starts over on
 * the whole text, and the general way decides the result.
 */
#include "core/catalog_file.h"

#include "core/format_error.h"
#include "core/json_text.h"
#include "core/strict_json_reader.h"
#include "models/product_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace tamrik {

namespace {

const QString kProductsKey = QStringLiteral("products");

// Writing ------------------------------------------------------------------------------------------------

// `"key":` of each product field, in the table's order.
const QList<QByteArray> &productKeyTexts()
{
    // Built once, on the first call. Fields that are not written get an entry too, since
    // appendProduct looks a key up by the field's index in the table.
    static const QList<QByteArray> texts = [] {
        QList<QByteArray> out;
        for (const ProductField &field : productFields())
            out.append('"' + QByteArray(field.key.data(), field.key.size()) + "\":");
        return out;
    }();
    return texts;
}

void appendProduct(QByteArray &out, const Product &product)
{
    const auto fields = productFields();
    const QList<QByteArray> &keys = productKeyTexts();
    bool first = true;
    out.append('{');
    for (size_t i = 0; i < fields.size(); ++i) {
        const ProductField &field = fields[i];
        if (!field.written)
            continue;
        // The comma depends on first and not on i: when field 0 is not written, field 1 is the
        // first one out, and a comma tied to i > 0 would give "{,".
        if (!std::exchange(first, false))
            out.append(',');
        out.append(keys[qsizetype(i)]);
        // The member's type picks the branch at compile time, so texts, numbers and flags go
        // straight into out; only the remaining types are built as a JSON value first.
        std::visit(
            [&](auto member) {
                const auto &value = product.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    appendJsonString(out, value);
                else if constexpr (std::is_same_v<T, std::optional<QString>>)
                    value ? appendJsonString(out, *value) : void(out.append("null"));
                else if constexpr (std::is_same_v<T, double>)
                    appendJsonNumber(out, value);
                else if constexpr (std::is_same_v<T, bool>)
                    out.append(value ? "true" : "false");
                else
                    appendJsonValue(out, productFieldJson(product, field));
            },
            field.member);
    }
    out.append('}');
}

template <typename T> void appendList(QByteArray &out, const QList<T> &items)
{
    out.append('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendJsonValue(out, items[i].toJson());
    }
    out.append(']');
}

// Reading through QJsonDocument --------------------------------------------------------------------------

template <typename T> QList<T> readStrictList(const QJsonObject &json, const QString &key)
{
    QList<T> out;
    const QJsonValue value = json.value(key);
    // A missing or null key gives an empty list, while another kind of value, such as "products":
    // 5, throws. One element that is not an object fails the whole list instead of being skipped.
    if (value.isUndefined() || value.isNull())
        return out;
    if (!value.isArray())
        throw FormatError(QStringLiteral("catalog \"%1\" is not an array").arg(key));
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            throw FormatError(QStringLiteral("catalog \"%1\" holds an element that is not an object").arg(key));
        out.append(T::fromJson(element.toObject()));
    }
    return out;
}

CachedCatalog catalogFromJson(const QJsonObject &json)
{
    CachedCatalog catalog;
    catalog.products = readStrictList<Product>(json, kProductsKey);
    catalog.categories = readStrictList<Category>(json, QStringLiteral("categories"));
    catalog.warehouses = readStrictList<Warehouse>(json, QStringLiteral("warehouses"));
    const QJsonValue company = json.value(QStringLiteral("company"));
    // Unlike the lists, a company of the wrong kind raises no error here; the catalog then simply
    // has none.
    if (company.isObject())
        catalog.company = Company::fromJson(company.toObject());
    return catalog;
}

// Reading the products from the text ------------------------------------------------------------------------
// Each reader answers false when the text is not what it surely reads as QJsonDocument would; the whole
// file is then read through QJsonDocument.

bool sameKey(QByteArrayView key, QLatin1StringView fieldKey)
{
    return key.size() == fieldKey.size() && std::memcmp(key.data(), fieldKey.data(), size_t(key.size())) == 0;
}

// A value of another kind than the field's own goes through the field's JSON reader, and so do lists.
bool readFieldThroughJson(StrictJsonReader &reader, QByteArrayView text, Product &product, const ProductField &field)
{
    reader.peek();
    const qsizetype from = reader.offset();
    if (!reader.skipValue())
        return false;
    // QJsonDocument parses only an array or an object at the root, so the value is put in
    // brackets: null in a number field becomes [null], and at(0) gives that null to
    // readProductField.
    const QByteArray wrapped = '[' + text.sliced(from, reader.offset() - from).toByteArray() + ']';
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped);
    if (!doc.isArray())
        return false;
    readProductField(product, field, doc.array().at(0));
    return true;
}

// Read has consumed the value. OtherKind must leave the reader in front of it, because
// readFieldThroughJson starts from there. Refused ends the fast way for the whole file.
enum class FieldRead { Read, OtherKind, Refused };

FieldRead readDirectly(StrictJsonReader &reader, Product &product, const ProductField &field)
{
    const char next = reader.peek();
    // A value of the field's own kind must read; what it is not is refused, never read again another way.
    const auto outcome = [](bool ownKind, auto read) {
        // read runs only when the first character fits. A number field that meets "5" in quotes is
        // OtherKind with nothing consumed; one that meets a digit but fails in readNumber is
        // Refused.
        return !ownKind ? FieldRead::OtherKind : read() ? FieldRead::Read : FieldRead::Refused;
    };
    return std::visit(
        [&](auto member) {
            auto &target = product.*member;
            using T = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>) {
                return outcome(next == '"', [&] { return reader.readString(target); });
            } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
                // A field with a rule other than Plain goes to readProductField, which is given
                // the field and with it the rule.
                if (field.rule != ProductField::Rule::Plain)
                    return FieldRead::OtherKind;
                if (next == 'n')
                    return outcome(true, [&] {
                        target = std::nullopt;
                        return reader.readNull();
                    });
                return outcome(next == '"', [&] {
                    QString value;
                    const bool read = reader.readString(value);
                    target = std::move(value);
                    return read;
                });
            } else if constexpr (std::is_same_v<T, double>) {
                return outcome(next == '-' || (next >= '0' && next <= '9'), [&] { return reader.readNumber(target); });
            } else if constexpr (std::is_same_v<T, bool>) {
                return outcome(next == 't' || next == 'f', [&] { return reader.readBool(target); });
            } else {
                // Only an empty list is settled here; one with elements goes through the field's
                // JSON reader.
                if (!reader.takeEmptyArray())
                    return FieldRead::OtherKind;
                target.clear();
                return FieldRead::Read;
            }
        },
        field.member);
}

bool readFieldValue(StrictJsonReader &reader, QByteArrayView text, Product &product, const ProductField &field)
{
    switch (readDirectly(reader, product, field)) {
    case FieldRead::Read:
        return true;
    case FieldRead::OtherKind:
        return readFieldThroughJson(reader, text, product, field);
    case FieldRead::Refused:
        break;
    }
    return false;
}

bool readPlainProduct(StrictJsonReader &reader, QByteArrayView text, Product &product)
{
    const auto fields = productFields();
    Q_ASSERT(fields.size() <= 32); // one bit each in seen
    // Bit i stands for fields[i], so fields[3] sets 8. The mask catches a repeated key during the
    // reading and an absent one after it. A shift by 32 or more is undefined, so a longer table
    // needs a wider mask.
    quint32 seen = 0;
    // The guess for the coming key's index: 3 after fields[2]. A miss searches from 0, so keys in
    // another order are still found, and an unknown key leaves the guess as it was.
    size_t next = 0;
    const bool read = reader.readObject([&](QByteArrayView key) {
        // The writer's order first, so that a cached product finds each key at once.
        size_t index = next < fields.size() && sameKey(key, fields[next].key) ? next : 0;
        while (index < fields.size() && !sameKey(key, fields[index].key))
            ++index;
        // Product::fromJson ignores other keys too.
        if (index == fields.size())
            return reader.skipValue();
        // A repeated key is left to QJsonDocument's rule for it.
        const quint32 bit = quint32(1) << index;
        if (seen & bit)
            return false;
        seen |= bit;
        next = index + 1;
        return readFieldValue(reader, text, product, fields[index]);
    });
    if (!read)
        return false;
    // A field whose key never came is passed on as Undefined, so that its absence is handled by
    // the same function as a value of another kind.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!(seen & (quint32(1) << i)))
            readProductField(product, fields[i], QJsonValue(QJsonValue::Undefined));
    // Comes last, when each field has been read or handled as missing.
    finishReadingProduct(product);
    return true;
}

std::optional<QList<Product>> readPlainProducts(StrictJsonReader &reader, QByteArrayView text)
{
    QList<Product> products;
    // One "{" per product and per modifier group or option; a product takes some 250 bytes.
    products.reserve(reader.countAhead('{', 64));
    if (!reader.take('['))
        return std::nullopt;
    // The empty array is taken here because the loop below insists on a product at its start and
    // after each comma.
    if (reader.take(']'))
        return products;
    do {
        Product product;
        if (!readPlainProduct(reader, text, product))
            return std::nullopt;
        products.append(std::move(product));
    } while (reader.take(','));
    if (!reader.take(']'))
        return std::nullopt;
    return products;
}

// The products read from the text, the rest of the file through QJsonDocument with the products array
// cut out; none when anything of it is not plain.
std::optional<CachedCatalog> readPlainCatalog(const QByteArray &bytes)
{
    StrictJsonReader reader(bytes);
    std::optional<QList<Product>> products;
    qsizetype from = 0, to = 0;
    const bool read = reader.readObject([&](QByteArrayView key) {
        if (!sameKey(key, QLatin1StringView("products")))
            return reader.skipValue();
        // A second "products" key, or a value that is not an array, is left to QJsonDocument; a
        // null then gives an empty list through readStrictList.
        if (products || reader.peek() != '[')
            return false;
        from = reader.offset();
        products = readPlainProducts(reader, bytes);
        to = reader.offset();
        return products.has_value();
    });
    // Text after the closing brace also sends the whole file the general way.
    if (!read || !reader.atEnd())
        return std::nullopt;
    // For example {"products":[{...}],"company":null} becomes {"products":[],"company":null}, so
    // QJsonDocument parses the rest without building the products a second time. With no
    // "products" key the text goes in unchanged.
    const QByteArray rest = products ? bytes.first(from) + "[]" + bytes.sliced(to) : bytes;
    const auto json = jsonObjectOf(rest);
    if (!json)
        return std::nullopt;
    CachedCatalog catalog = catalogFromJson(*json);
    // catalogFromJson saw only the "[]" and left the list empty, so the products read from the
    // text have to be put in after it.
    if (products)
        catalog.products = std::move(*products);
    return catalog;
}

} // namespace

QByteArray catalogFileText(const QString &savedAt, const QList<Product> &products, const QList<Category> &categories,
                           const QList<Warehouse> &warehouses, const std::optional<Company> &company)
{
    QByteArray out;
    // An estimate that spares repeated regrowing: 1000 products reserve 404096 bytes. A longer
    // text still fits, since append grows the array.
    out.reserve(products.size() * 400 + 4096);
    out.append("{\"savedAt\":");
    appendJsonString(out, savedAt);
    out.append(",\"products\":[");
    for (qsizetype i = 0; i < products.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendProduct(out, products[i]);
    }
    out.append("],\"categories\":");
    appendList(out, categories);
    out.append(",\"warehouses\":");
    appendList(out, warehouses);
    // Without a company the key is left out altogether, and catalogFromJson reads that back as no
    // company.
    if (company) {
        out.append(",\"company\":");
        appendJsonValue(out, company->toJson());
    }
    out.append('}');
    return out;
}

std::optional<CachedCatalog> readCatalogFile(const QByteArray &bytes)
{
    try {
        if (auto catalog = readPlainCatalog(bytes))
            return catalog;
    } catch (const FormatError &) {
        // Read again below, so that a file that is not JSON at all still counts as unreadable.
    }
    // None means that the bytes gave no JSON object. A FormatError of this second reading is not
    // caught and reaches the caller, who therefore has two kinds of failure to handle.
    const auto json = jsonObjectOf(bytes);
    if (!json)
        return std::nullopt;
    return catalogFromJson(*json);
}

} // namespace tamrik
