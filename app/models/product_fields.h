#pragma once
// The one list of a product's JSON fields. Product::fromJson and Product::toJson walk it, and so do the
// catalog cache's direct text writer and reader, so a field added here reaches all four.
#include "models/product.h"

#include <QJsonValue>
#include <QLatin1StringView>

#include <span>
#include <variant>

namespace tamrik {

struct ProductField {
    using Member = std::variant<QString Product::*, std::optional<QString> Product::*, double Product::*,
                                bool Product::*, QList<ModifierGroup> Product::*>;
    // How a missing or unusual value reads; every value of the member's own JSON kind reads as itself.
    enum class Rule {
        Plain,            // texts: none or ""; numbers: 0; flags: true only if true
        PieceWhenMissing, // a text: the localized "Piece" for null or missing
        TrueUnlessFalse,  // a flag
        NameOfObject,     // an optional text: the "name" of the object under the key
    };

    QLatin1StringView key;
    Member member;
    Rule rule = Rule::Plain;
    // Written by toJson, and so kept in the catalog cache; the others only come from the back office.
    bool written = true;
};

std::span<const ProductField> productFields();

// The field's value read from its JSON value (undefined when missing), as Product::fromJson reads it.
// Throws FormatError for a wrong kind where the field has one.
void readProductField(Product &product, const ProductField &field, const QJsonValue &value);
// What no single field decides, once every field has been read.
void finishReadingProduct(Product &product);
// The field's value as Product::toJson writes it (a written field).
QJsonValue productFieldJson(const Product &product, const ProductField &field);

} // namespace tamrik
