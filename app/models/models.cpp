// The readers and writers of the data model. Every reader goes through the lenient helpers below,
// so a number sent as text, a missing key or a stray kind reads the same way everywhere.
#include "core/clock.h"
#include "core/format_error.h"
#include "l10n/app_localizations.h"
#include "models/app_user.h"
#include "models/category.h"
#include "models/company.h"
#include "models/customer.h"
#include "models/dashboard_summary.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "models/membership_wallet.h"
#include "models/pending_sale.h"
#include "models/pos_shift.h"
#include "models/product.h"
#include "models/product_fields.h"
#include "models/sale.h"
#include "models/sale_field.h"
#include "models/warehouse.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace tamrik {
namespace {

// Looking up an absent key gives undefined, not null, so both must be tested for a missing key and
// an explicit null to read alike.
bool isNullish(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

// Each reader of a value under a key exists for the value itself too: the product's fields are read
// one value at a time.
QString textOf(const QJsonValue &v, const QString &fallback = QString())
{
    return isNullish(v) ? fallback : jsonTextForm(v);
}

// The fallback replaces only null or a missing key; an empty text that was sent stays empty.
QString text(const QJsonObject &o, QLatin1StringView key, const QString &fallback = QString())
{
    return textOf(o.value(key), fallback);
}

// Keeps "not sent" apart from "sent empty": null gives none, while an empty string gives an
// optional holding an empty text.
std::optional<QString> textOrNoneOf(const QJsonValue &v)
{
    if (isNullish(v))
        return std::nullopt;
    return jsonTextForm(v);
}

std::optional<QString> textOrNone(const QJsonObject &o, QLatin1StringView key)
{
    return textOrNoneOf(o.value(key));
}

// Strict on purpose of kind: the number 1 and the text "true" are not JSON booleans and count as
// false.
bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

bool trueOnlyIfTrue(const QJsonObject &o, QLatin1StringView key)
{
    return isTrue(o.value(key));
}

// The mirror of isTrue: only a JSON false gives false, so null, a missing key, 0 and the text
// "false" all give true.
bool isNotFalse(const QJsonValue &v)
{
    return !(v.isBool() && !v.toBool());
}

bool trueUnlessFalse(const QJsonObject &o, QLatin1StringView key)
{
    return isNotFalse(o.value(key));
}

// Truncates toward zero; anything that does not fit an int (or is not finite) is 0, never a cast.
int truncToInt(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double t = std::trunc(d);
    // The range is tested after truncation, so 2147483647.9 still fits as 2147483647, while
    // 2147483648 gives 0. Casting an out-of-range double to int would be undefined behaviour.
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(t);
}

int toInt(const QJsonValue &v)
{
    if (isNullish(v))
        return 0;
    if (v.isDouble())
        return truncToInt(v.toDouble());
    // Texts are tried as a whole number first and as a decimal second: "12" gives 12, "12.9" gives
    // 12, "-3.7" gives -3, and "abc" or a boolean gives 0.
    const QString t = jsonTextForm(v).trimmed();
    bool ok = false;
    const int i = t.toInt(&ok);
    if (ok)
        return i;
    const double d = t.toDouble(&ok);
    return ok ? truncToInt(d) : 0;
}

// Raised for structural mismatches. Texts and numbers of an unexpected kind mostly fall back to a
// default, but a wrong container ends the read of the whole record.
[[noreturn]] void wrongKind(QLatin1StringView key, const char *expected)
{
    throw FormatError(QStringLiteral("\"%1\" is not %2").arg(key).arg(QLatin1String(expected)));
}

// The object under key, none when missing or null; FormatError for another kind.
std::optional<QJsonObject> objectValueOrNone(const QJsonValue &v, QLatin1StringView key)
{
    if (isNullish(v))
        return std::nullopt;
    if (!v.isObject())
        wrongKind(key, "an object");
    return v.toObject();
}

std::optional<QJsonObject> objectOrNone(const QJsonObject &o, QLatin1StringView key)
{
    return objectValueOrNone(o.value(key), key);
}

// Null or a missing key gives an empty list. One element that is not an object throws, as does a
// failure inside T::fromJson, so a caller never receives a partly read list.
template <typename T> QList<T> listValueOf(const QJsonValue &v, QLatin1StringView key)
{
    QList<T> out;
    if (isNullish(v))
        return out;
    if (!v.isArray())
        wrongKind(key, "an array");
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            wrongKind(key, "an array of objects");
        out.append(T::fromJson(e.toObject()));
    }
    return out;
}

template <typename T> QList<T> listOf(const QJsonObject &o, QLatin1StringView key)
{
    return listValueOf<T>(o.value(key), key);
}

// Writes none as an explicit null, so the key stays in the output; textOrNone turns that null back
// into none.
QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// A value that is not a string, or a text the parser rejects, gives none instead of an error; each
// caller decides what replaces a missing date.
std::optional<QDateTime> dateOrNone(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return parseIsoDateTime(v.toString());
}

QDateTime now()
{
    return Clock::system().now();
}

// The live-first value: "live"'s own when present and not null, else the top level's.
QJsonValue liveFirst(const QJsonObject &top, const std::optional<QJsonObject> &live, QLatin1StringView key)
{
    if (live) {
        const QJsonValue v = live->value(key);
        // Only null or a missing key falls through: a live salesCount of 0 wins over a top-level
        // 5.
        if (!isNullish(v))
            return v;
    }
    return top.value(key);
}

} // namespace

ModifierOption ModifierOption::fromJson(const QJsonObject &json)
{
    ModifierOption o;
    o.id = text(json, QLatin1StringView("id"));
    o.name = text(json, QLatin1StringView("name"));
    o.priceDelta = jsonNumber(json.value(QLatin1StringView("priceDelta")));
    return o;
}

QJsonObject ModifierOption::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("priceDelta"), priceDelta}};
}

ModifierGroup ModifierGroup::fromJson(const QJsonObject &json)
{
    ModifierGroup g;
    g.id = text(json, QLatin1StringView("id"));
    g.name = text(json, QLatin1StringView("name"));
    // An absent selectionType reads as "single"; another text is taken as it is, without checking
    // it against known types.
    g.selectionType = text(json, QLatin1StringView("selectionType"), QStringLiteral("single"));
    g.required = trueOnlyIfTrue(json, QLatin1StringView("required"));
    g.options = listOf<ModifierOption>(json, QLatin1StringView("options"));
    return g;
}

QJsonObject ModifierGroup::toJson() const
{
    QJsonArray opts;
    for (const ModifierOption &o : options)
        opts.append(o.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("selectionType"), selectionType},
            {QStringLiteral("required"), required},
            {QStringLiteral("options"), opts}};
}

namespace {

// Keeps the list's order; no groups gives an empty array rather than null.
QJsonArray groupsJson(const QList<ModifierGroup> &groups)
{
    QJsonArray array;
    for (const ModifierGroup &g : groups)
        array.append(g.toJson());
    return array;
}

} // namespace

// The table that drives both directions of the product format: fromJson reads each entry, toJson
// writes those whose written flag is set. Each entry ties a key to a member pointer and, where the
// plain reading is not enough, a rule. The last three entries are read but not written. The array
// is static, so the returned span stays valid.
std::span<const ProductField> productFields()
{
    using R = ProductField::Rule;
    static const ProductField fields[] = {
        {QLatin1StringView("id"), &Product::id},
        {QLatin1StringView("sku"), &Product::sku},
        {QLatin1StringView("barcode"), &Product::barcode},
        {QLatin1StringView("name"), &Product::name},
        {QLatin1StringView("categoryId"), &Product::categoryId},
        {QLatin1StringView("unit"), &Product::unit, R::PieceWhenMissing},
        {QLatin1StringView("sellingPrice"), &Product::sellingPrice},
        {QLatin1StringView("taxRate"), &Product::taxRate},
        {QLatin1StringView("hasImage"), &Product::hasImage},
        {QLatin1StringView("isActive"), &Product::isActive, R::TrueUnlessFalse},
        {QLatin1StringView("trackInventory"), &Product::trackInventory, R::TrueUnlessFalse},
        {QLatin1StringView("updatedAt"), &Product::updatedAt},
        {QLatin1StringView("hasModifiers"), &Product::hasModifiers},
        {QLatin1StringView("modifierGroups"), &Product::modifierGroups},
        {QLatin1StringView("purchasePrice"), &Product::purchasePrice, R::Plain, false},
        {QLatin1StringView("reorderPoint"), &Product::reorderPoint, R::Plain, false},
        {QLatin1StringView("category"), &Product::categoryName, R::NameOfObject, false},
    };
    return fields;
}

// Reads one value into the member the field points to. The member's type selects the reader and
// the rule refines it, so a missing key must arrive as undefined for the fallbacks to apply. A
// category that is not an object, or a malformed modifierGroups, throws FormatError and leaves the
// product as filled so far.
void readProductField(Product &product, const ProductField &field, const QJsonValue &value)
{
    using R = ProductField::Rule;
    const QLatin1StringView key = field.key;
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(product.*member)>;
            // A reference, so that the assignments below write into the product and not into a
            // copy.
            T &target = product.*member;
            if constexpr (std::is_same_v<T, QString>) {
                // The fallback only when needed: a catalog load reads thousands of products that all have a unit.
                if (field.rule == R::PieceWhenMissing && isNullish(value))
                    target = globalText(QStringLiteral("Piece"), QStringLiteral("قطعة"));
                else
                    target = textOf(value);
            } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
                // With NameOfObject the value is an object of which only the name is kept:
                // {"name": "Tea"} gives "Tea". Null clears the target, which matters when the
                // product passed in already holds a value.
                if (field.rule != R::NameOfObject)
                    target = textOrNoneOf(value);
                else if (const auto object = objectValueOrNone(value, key))
                    target = textOrNone(*object, QLatin1StringView("name"));
                else
                    target = std::nullopt;
            } else if constexpr (std::is_same_v<T, double>) {
                target = jsonNumber(value);
            } else if constexpr (std::is_same_v<T, bool>) {
                // The rule decides what a missing flag means: isActive and trackInventory become
                // true, hasImage and hasModifiers become false.
                target = field.rule == R::TrueUnlessFalse ? isNotFalse(value) : isTrue(value);
            } else {
                // The remaining member type is the list of modifier groups; a member of a new type
                // needs its own branch before this one.
                target = listValueOf<ModifierGroup>(value, key);
            }
        },
        field.member);
}

// Call it once the fields are read, since it combines two of them. It only raises the flag: groups
// present with hasModifiers false give true, but a true flag without groups stays true.
void finishReadingProduct(Product &product)
{
    // Every element of the array was read (or the read threw), so a non-empty list is a non-empty array.
    product.hasModifiers = product.hasModifiers || !product.modifierGroups.isEmpty();
}

// The writing counterpart of readProductField. It ignores the rule and the written flag; leaving a
// field out is the caller's decision.
QJsonValue productFieldJson(const Product &product, const ProductField &field)
{
    return std::visit(
        [&](auto member) -> QJsonValue {
            // Bound by reference to avoid copying; the type is then stripped of const and
            // reference, or the comparisons below would not match.
            const auto &value = product.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::optional<QString>>)
                return orNull(value);
            else if constexpr (std::is_same_v<T, QList<ModifierGroup>>)
                return groupsJson(value);
            else
                return value;
        },
        field.member);
}

Product Product::fromJson(const QJsonObject &json)
{
    Product p;
    // Goes over the table, not over the JSON's keys, so unknown keys are ignored and absent ones
    // still get their field's fallback.
    for (const ProductField &field : productFields())
        readProductField(p, field, json.value(field.key));
    finishReadingProduct(p);
    return p;
}

// Not a full round trip: purchasePrice, reorderPoint and the category name are skipped, so a
// product read back from this output has them as if they had not been sent.
QJsonObject Product::toJson() const
{
    QJsonObject json;
    for (const ProductField &field : productFields())
        if (field.written)
            json.insert(field.key, productFieldJson(*this, field));
    return json;
}

Category Category::fromJson(const QJsonObject &json)
{
    // Filled by position, so the order must match the struct's declaration: id, then name.
    return {text(json, QLatin1StringView("id")), text(json, QLatin1StringView("name"))};
}

QJsonObject Category::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

// Also filled by position. isDefault needs a JSON true; a missing or oddly typed flag leaves the
// warehouse non-default.
Warehouse Warehouse::fromJson(const QJsonObject &json)
{
    return {text(json, QLatin1StringView("id")), text(json, QLatin1StringView("name")),
            text(json, QLatin1StringView("code")), trueOnlyIfTrue(json, QLatin1StringView("isDefault"))};
}

QJsonObject Warehouse::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("code"), code},
            {QStringLiteral("isDefault"), isDefault}};
}

Customer Customer::fromJson(const QJsonObject &json)
{
    Customer c;
    c.id = text(json, QLatin1StringView("id"));
    c.name = text(json, QLatin1StringView("name"));
    c.phone = textOrNone(json, QLatin1StringView("phone"));
    c.email = textOrNone(json, QLatin1StringView("email"));
    c.creditLimit = jsonNumber(json.value(QLatin1StringView("creditLimit")));
    // A customer counts as active unless the answer says false outright, so records without the
    // flag stay usable.
    c.isActive = trueUnlessFalse(json, QLatin1StringView("isActive"));
    return c;
}

Company Company::fromJson(const QJsonObject &json)
{
    Company c;
    c.name = text(json, QLatin1StringView("name"));
    c.taxNumber = text(json, QLatin1StringView("taxNumber"));
    c.address = textOrNone(json, QLatin1StringView("address"));
    c.phone = textOrNone(json, QLatin1StringView("phone"));
    c.crNumber = textOrNone(json, QLatin1StringView("crNumber"));
    c.nameEn = textOrNone(json, QLatin1StringView("nameEn"));
    c.addressEn = textOrNone(json, QLatin1StringView("addressEn"));
    c.logoImage = textOrNone(json, QLatin1StringView("logoImage"));
    c.stampImage = textOrNone(json, QLatin1StringView("stampImage"));
    const QJsonValue stamp = json.value(QLatin1StringView("stampPosition"));
    // Another kind is dropped silently here, unlike objectOrNone, which would throw and lose the
    // whole company over a stamp position.
    if (stamp.isObject())
        c.stampPosition = stamp.toObject();
    const QJsonValue rate = json.value(QLatin1StringView("defaultTaxRate"));
    // Only null or a missing rate means 15. A rate of 0 stays 0, and a text that holds no number
    // also gives 0.
    c.defaultTaxRate = isNullish(rate) ? 15 : jsonNumber(rate);
    const QJsonValue enabled = json.value(QLatin1StringView("taxEnabled"));
    // Null or missing means enabled, but a present value must be a JSON true: the text "true" or
    // the number 1 gives false. That is stricter than trueUnlessFalse, so the two are not
    // interchangeable.
    c.taxEnabled = isNullish(enabled) || (enabled.isBool() && enabled.toBool());
    c.taxInclusivePricing = trueOnlyIfTrue(json, QLatin1StringView("taxInclusivePricing"));
    c.businessType = text(json, QLatin1StringView("businessType"), QStringLiteral("goods"));
    return c;
}

// Unset optionals are written as null, which fromJson reads back as none, so the keys stay the
// same whatever the company has filled in.
QJsonObject Company::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("taxNumber"), taxNumber},
        {QStringLiteral("address"), orNull(address)},
        {QStringLiteral("phone"), orNull(phone)},
        {QStringLiteral("crNumber"), orNull(crNumber)},
        {QStringLiteral("nameEn"), orNull(nameEn)},
        {QStringLiteral("addressEn"), orNull(addressEn)},
        {QStringLiteral("logoImage"), orNull(logoImage)},
        {QStringLiteral("stampImage"), orNull(stampImage)},
        {QStringLiteral("stampPosition"), stampPosition ? QJsonValue(*stampPosition) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("defaultTaxRate"), defaultTaxRate},
        {QStringLiteral("taxEnabled"), taxEnabled},
        {QStringLiteral("taxInclusivePricing"), taxInclusivePricing},
        {QStringLiteral("businessType"), businessType}};
}

StampPlacement Company::stampPosA4() const
{
    // Stays empty when there is no position or its "a4" is not an object; the three lookups below
    // then all give their fallbacks.
    QJsonObject a4;
    if (stampPosition) {
        const QJsonValue v = stampPosition->value(QLatin1StringView("a4"));
        if (v.isObject())
            a4 = v.toObject();
    }
    // Judges each value on its own, bounds included: x 1.2 falls back to 0.83 while a y of 0.5
    // beside it is kept. A number sent as text is refused here, unlike in jsonNumber. The
    // fallbacks repeat the defaults of StampPlacement and must change with them.
    const auto inRange = [&a4](QLatin1StringView key, double lo, double hi, double fallback) {
        const QJsonValue v = a4.value(key);
        if (!v.isDouble())
            return fallback;
        const double d = v.toDouble();
        return d >= lo && d <= hi ? d : fallback;
    };
    StampPlacement p;
    p.x = inRange(QLatin1StringView("x"), 0, 1, 0.83);
    p.y = inRange(QLatin1StringView("y"), 0, 1, 0.78);
    p.scale = inRange(QLatin1StringView("scale"), 0.3, 3, 1);
    return p;
}

// Nothing here rejects an incomplete user: a missing id or role becomes an empty text, so checking
// the role is left to the caller.
AppUser AppUser::fromJson(const QJsonObject &json)
{
    AppUser u;
    u.id = text(json, QLatin1StringView("id"));
    u.fullName = text(json, QLatin1StringView("fullName"));
    u.email = textOrNone(json, QLatin1StringView("email"));
    u.phone = textOrNone(json, QLatin1StringView("phone"));
    u.role = text(json, QLatin1StringView("role"));
    return u;
}

QJsonObject AppUser::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("fullName"), fullName},
            {QStringLiteral("email"), orNull(email)},
            {QStringLiteral("phone"), orNull(phone)},
            {QStringLiteral("role"), role}};
}

// The counts go through toInt, so "12" and 12.9 both give 12 and a count too large for an int
// gives 0; the sales total keeps its fraction.
DashboardSummary DashboardSummary::fromJson(const QJsonObject &json)
{
    DashboardSummary d;
    d.totalProducts = toInt(json.value(QLatin1StringView("totalProducts")));
    d.totalWarehouses = toInt(json.value(QLatin1StringView("totalWarehouses")));
    d.salesTotal = jsonNumber(json.value(QLatin1StringView("salesTotal")));
    d.lowStockCount = toInt(json.value(QLatin1StringView("lowStockCount")));
    return d;
}

SaleField SaleField::fromJson(const QJsonObject &json)
{
    SaleField f;
    f.key = text(json, QLatin1StringView("key"));
    f.label = text(json, QLatin1StringView("label"));
    // Without a type the field is treated as plain text input.
    f.type = text(json, QLatin1StringView("type"), QStringLiteral("text"));
    f.required = trueOnlyIfTrue(json, QLatin1StringView("required"));
    f.autoFill = textOrNone(json, QLatin1StringView("auto"));
    const QJsonValue options = json.value(QLatin1StringView("options"));
    // A missing list leaves the options empty, while another kind throws. Elements may be of any
    // kind: the number 5 becomes "5" and null becomes an empty text, so positions are kept.
    if (!isNullish(options)) {
        if (!options.isArray())
            wrongKind(QLatin1StringView("options"), "an array");
        for (const QJsonValue &o : options.toArray())
            f.options.append(jsonTextForm(o));
    }
    return f;
}

MembershipWallet MembershipWallet::fromJson(const QJsonObject &json)
{
    MembershipWallet w;
    w.id = text(json, QLatin1StringView("id"));
    w.walletBalance = jsonNumber(json.value(QLatin1StringView("walletBalance")));
    const QJsonValue ids = json.value(QLatin1StringView("categoryIds"));
    // Only an array sets the list. Another kind leaves it unset without an error, which means the
    // same as an empty list: no restriction by category.
    if (ids.isArray()) {
        QStringList list;
        for (const QJsonValue &v : ids.toArray())
            list.append(jsonTextForm(v));
        w.categoryIds = list;
    }
    return w;
}

SaleItemLine SaleItemLine::fromJson(const QJsonObject &json)
{
    SaleItemLine l;
    const auto product = objectOrNone(json, QLatin1StringView("product"));
    // The name is looked for in the product, then on the line itself, and last replaced by a word
    // in the current language. Only null or missing moves on to the next source; an empty product
    // name is kept.
    QJsonValue name = product ? product->value(QLatin1StringView("name")) : QJsonValue();
    if (isNullish(name))
        name = json.value(QLatin1StringView("name"));
    l.name = isNullish(name) ? globalText(QStringLiteral("Item"), QStringLiteral("صنف")) : jsonTextForm(name);
    // The sku comes from the nested product alone; a sku placed on the line itself is not read.
    if (product)
        l.sku = textOrNone(*product, QLatin1StringView("sku"));
    l.quantity = jsonNumber(json.value(QLatin1StringView("quantity")));
    l.unitPrice = jsonNumber(json.value(QLatin1StringView("unitPrice")));
    l.discountAmount = jsonNumber(json.value(QLatin1StringView("discountAmount")));
    l.totalPrice = jsonNumber(json.value(QLatin1StringView("totalPrice")));
    l.notes = textOrNone(json, QLatin1StringView("notes"));
    return l;
}

// Reads a sale from the service's answer. Missing amounts become 0, but a customer or warehouse
// that is not an object, or a malformed items list, throws FormatError and no sale is returned.
Sale Sale::fromJson(const QJsonObject &json)
{
    Sale s;
    s.id = text(json, QLatin1StringView("id"));
    s.invoiceNumber = text(json, QLatin1StringView("invoiceNumber"));
    s.subtotal = jsonNumber(json.value(QLatin1StringView("subtotal")));
    s.taxAmount = jsonNumber(json.value(QLatin1StringView("taxAmount")));
    s.totalAmount = jsonNumber(json.value(QLatin1StringView("totalAmount")));
    s.zatcaQrPayload = textOrNone(json, QLatin1StringView("zatcaQrPayload"));
    // A missing or unreadable date becomes the current time, so createdAt is set either way. The
    // conversion matters because a date with a zone is parsed to UTC: 21:00Z becomes 00:00 of the
    // next day at UTC+3.
    s.createdAt = dateOrNone(json, QLatin1StringView("createdAt")).value_or(now()).toLocalTime();
    if (const auto customer = objectOrNone(json, QLatin1StringView("customer"))) {
        s.customerName = textOrNone(*customer, QLatin1StringView("name"));
        s.customerPhone = textOrNone(*customer, QLatin1StringView("phone"));
    }
    s.status = textOrNone(json, QLatin1StringView("status"));
    s.paymentMethod = textOrNone(json, QLatin1StringView("paymentMethod"));
    if (const auto warehouse = objectOrNone(json, QLatin1StringView("warehouse")))
        s.warehouseName = textOrNone(*warehouse, QLatin1StringView("name"));
    s.notes = textOrNone(json, QLatin1StringView("notes"));
    s.discountAmount = jsonNumber(json.value(QLatin1StringView("discountAmount")));
    s.taxRate = jsonNumber(json.value(QLatin1StringView("taxRate")));
    s.paidAmount = jsonNumber(json.value(QLatin1StringView("paidAmount")));
    s.membershipAmount = jsonNumber(json.value(QLatin1StringView("membershipAmount")));
    s.items = listOf<SaleItemLine>(json, QLatin1StringView("items"));
    const QJsonValue fields = json.value(QLatin1StringView("customFields"));
    // Another kind leaves the fields untouched. A null value is kept as an empty text, so its
    // label is not lost.
    if (fields.isObject()) {
        CustomFields list;
        const QJsonObject o = fields.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            list.append({it.key(), isNullish(it.value()) ? QString() : jsonTextForm(it.value())});
        s.customFields = list;
    }
    return s;
}

// Builds a sale from totals already worked out on this device, without reading JSON. The time is
// stored as given, so the caller picks the zone. The invoice number is a wording in the language
// current at this moment; it does not follow a later language switch.
Sale Sale::local(const QDateTime &createdAt, const QString &id, double subtotal, double taxAmount, double totalAmount)
{
    Sale s;
    s.id = id;
    s.createdAt = createdAt;
    s.subtotal = subtotal;
    s.taxAmount = taxAmount;
    s.totalAmount = totalAmount;
    s.invoiceNumber = globalText(QStringLiteral("Not synced"), QStringLiteral("غير متزامنة"));
    s.unsynced = true;
    return s;
}

// Shows a queued sale in the form of a normal one. It keeps the queue's id and totals and differs
// from local by its wording, its "pending_sync" status and the conversion to local time. The
// payload is not unpacked, so the sale has no items, customer or payment method from it.
Sale Sale::fromPending(const PendingSale &pending)
{
    Sale s;
    s.id = pending.id;
    s.createdAt = pending.createdAt.toLocalTime();
    s.subtotal = pending.subtotal;
    s.taxAmount = pending.taxAmount;
    s.totalAmount = pending.totalAmount;
    s.invoiceNumber = globalText(QStringLiteral("Pending sync"), QStringLiteral("بانتظار المزامنة"));
    s.status = QStringLiteral("pending_sync");
    s.unsynced = true;
    return s;
}

// Restores a queued sale from the form toJson writes. Amounts and dates are read leniently; only a
// wrong kind of attempts throws.
PendingSale PendingSale::fromJson(const QJsonObject &json)
{
    PendingSale p;
    p.id = text(json, QLatin1StringView("id"));
    p.createdAt = dateOrNone(json, QLatin1StringView("createdAt")).value_or(now().toLocalTime());
    // A missing or non-object payload becomes an empty object without an error.
    p.payload = json.value(QLatin1StringView("payload")).toObject();
    p.subtotal = jsonNumber(json.value(QLatin1StringView("subtotal")));
    p.taxAmount = jsonNumber(json.value(QLatin1StringView("taxAmount")));
    p.totalAmount = jsonNumber(json.value(QLatin1StringView("totalAmount")));
    p.shiftId = textOrNone(json, QLatin1StringView("shiftId"));
    const QJsonValue attempts = json.value(QLatin1StringView("attempts"));
    if (!isNullish(attempts)) {
        // Stricter than the amounts above: the text "3" throws instead of counting as 3. A
        // fraction is truncated, so 2.7 gives 2.
        if (!attempts.isDouble())
            wrongKind(QLatin1StringView("attempts"), "a number");
        p.attempts = truncToInt(attempts.toDouble());
    }
    return p;
}

// The form that fromJson reads back: the payload stays nested under its own key and the totals
// stand beside it. An unset shift and zero attempts are left out.
QJsonObject PendingSale::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("createdAt"), toIsoUtc(createdAt)},
                  {QStringLiteral("payload"), payload},
                  {QStringLiteral("subtotal"), subtotal},
                  {QStringLiteral("taxAmount"), taxAmount},
                  {QStringLiteral("totalAmount"), totalAmount}};
    if (shiftId)
        o.insert(QStringLiteral("shiftId"), *shiftId);
    if (attempts > 0)
        o.insert(QStringLiteral("attempts"), attempts);
    return o;
}

QJsonObject PendingSale::toSyncJson() const
{
    // Starts from a copy of the payload, so the request's fields sit at the top level and the
    // stored payload is not changed. Totals and attempts are not added.
    QJsonObject o = payload;
    // insert replaces an existing key, so the queue's id and time win over values of the same name
    // in the payload.
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("createdAt"), toIsoUtc(createdAt));
    // An empty shift id counts as none here, although toJson would write it; a shiftId already in
    // the payload then stays as it is.
    if (shiftId && !shiftId->isEmpty())
        o.insert(QStringLiteral("shiftId"), *shiftId);
    return o;
}

// Returns a changed copy and leaves this sale as it was, so the caller has to store the result.
// Passing none removes the shift.
PendingSale PendingSale::withShiftId(std::optional<QString> newShiftId) const
{
    PendingSale copy = *this;
    copy.shiftId = std::move(newShiftId);
    return copy;
}

// Sets the count to the given number and does not add to it; like withShiftId, it affects only the
// returned copy.
PendingSale PendingSale::withAttempts(int newAttempts) const
{
    PendingSale copy = *this;
    copy.attempts = newAttempts;
    return copy;
}

ShiftMethodTotal ShiftMethodTotal::fromJson(const QJsonObject &json)
{
    // Filled by position: count first, then the paid amount.
    return {toInt(json.value(QLatin1StringView("count"))), jsonNumber(json.value(QLatin1StringView("paid")))};
}

// Reads a shift whose figures may come twice: at the top level and in an optional "live" object.
// Sales count, expected cash and totals prefer the live value. Total sales does so only for a
// shift stated to be open, and the remaining fields are read from the top level alone.
PosShift PosShift::fromJson(const QJsonObject &json)
{
    PosShift s;
    const auto live = objectOrNone(json, QLatin1StringView("live"));
    s.id = text(json, QLatin1StringView("id"));
    s.status = text(json, QLatin1StringView("status"), QStringLiteral("open"));
    s.openingFloat = jsonNumber(json.value(QLatin1StringView("openingFloat")));
    s.salesCount = toInt(liveFirst(json, live, QLatin1StringView("salesCount")));
    const QJsonValue expected = liveFirst(json, live, QLatin1StringView("expectedCash"));
    // Without an expected amount the opening float stands in, and recordedExpectedCash stays unset
    // to show that no figure was sent. With a float of 200 and no figure, expectedCash is 200; a
    // sent 0 gives 0 in both. The float must therefore be read before this point.
    if (isNullish(expected)) {
        s.expectedCash = s.openingFloat;
    } else {
        s.expectedCash = jsonNumber(expected);
        s.recordedExpectedCash = s.expectedCash;
    }
    const QJsonValue totals = liveFirst(json, live, QLatin1StringView("totals"));
    // No totals leaves the map empty. Otherwise each key must hold an object, and a single entry
    // of another kind throws and ends the read.
    if (!isNullish(totals)) {
        if (!totals.isObject())
            wrongKind(QLatin1StringView("totals"), "an object");
        const QJsonObject o = totals.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isObject())
                wrongKind(QLatin1StringView("totals"), "an object of objects");
            s.totals.insert(it.key(), ShiftMethodTotal::fromJson(it.value().toObject()));
        }
    }
    // Missing times stay unset instead of becoming the current time as in Sale, so an absent
    // closedAt remains visible as such.
    s.openedAt = dateOrNone(json, QLatin1StringView("openedAt"));
    s.closedAt = dateOrNone(json, QLatin1StringView("closedAt"));
    const QJsonValue status = json.value(QLatin1StringView("status"));
    // Tests the raw value because s.status already reads "open" when the key is missing. With no
    // status, a live total of 300 and a top-level 250, totalSales is 250; with an explicit "open"
    // it is 300.
    const bool reallyOpen = status.isString() && status.toString() == QStringLiteral("open");
    s.totalSales = jsonNumber(reallyOpen ? liveFirst(json, live, QLatin1StringView("totalSales"))
                                         : json.value(QLatin1StringView("totalSales")));
    const QJsonValue counted = json.value(QLatin1StringView("countedCash"));
    // Set only when a value was sent, so a drawer counted at 0 differs from one not counted yet.
    // The difference below follows the same rule.
    if (!isNullish(counted))
        s.countedCash = jsonNumber(counted);
    const QJsonValue difference = json.value(QLatin1StringView("difference"));
    if (!isNullish(difference))
        s.difference = jsonNumber(difference);
    s.offline = trueOnlyIfTrue(json, QLatin1StringView("offline"));
    return s;
}

// Starts a shift on this device. No sales exist yet, so the expected cash equals the float;
// recordedExpectedCash stays unset because no answer supplied it.
PosShift PosShift::localOpen(const QString &id, double openingFloat)
{
    PosShift s;
    s.id = id;
    s.status = QStringLiteral("open");
    s.openingFloat = openingFloat;
    s.expectedCash = openingFloat;
    s.openedAt = now().toLocalTime();
    s.offline = true;
    return s;
}

// Writes only what describes the opening. Counts, totals and closing figures are left out, so
// reading this back gives an expectedCash equal to the opening float and an empty totals map.
QJsonObject PosShift::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("status"), status},
            {QStringLiteral("openingFloat"), openingFloat},
            {QStringLiteral("openedAt"), openedAt ? QJsonValue(toIsoUtc(*openedAt)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("offline"), offline}};
}

} // namespace tamrik
