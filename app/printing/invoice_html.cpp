/*
 * Turns one receipt into the named values of a mustache template and renders it. build() gets a
 * QVariantMap from values(), converts it with toMustache() and gives that to the engine. Discount
 * shares, rounding, dates and money texts are settled before rendering, so the template has
 * nothing to compute. The font record is the one state kept between calls: setFontFile() resets
 * it, fontFace() fills it at the first successful read, and values() asks for it on every invoice.
 */
#include "printing/invoice_html.h"

#include "core/arabic_digits.h"
#include "core/fonts.h"
#include "core/money.h"
#include "printing/qr_svg.h"
#include "printing/receipt_format.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QVariantList>

#include <kainjow/mustache.hpp>

#include <cmath>
#include <optional>

namespace tamrik {

namespace {

struct FontRule {
    std::optional<QString> path; // none: the program's own Cairo.ttf
    // Empty until a font file has been read successfully, and again after setFontFile().
    std::optional<QString> rule;
};

FontRule &fontRule()
{
    static FontRule font;
    return font;
}

// Null and empty text both become false. Text made of spaces alone counts as present and is passed
// on unchanged.
QVariant optionalText(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return *text;
    return false;
}

// The time is shown in this machine's zone. The Arabic locale supplies the month name, and its
// digits are then turned into ASCII ones.
QString arabicDate(const QDateTime &time, const QString &pattern)
{
    return toAsciiDigits(QLocale(QLocale::Arabic).toString(time.toLocalTime(), pattern));
}

struct LineSplit {
    double taxable = 0;
    double vat = 0;
};

// Lines share the net after the overall discount in proportion to their totals; the last line takes every
// rounding difference, so the rows add up to the net and to the VAT amount.
QList<LineSplit> lineSplits(const ReceiptData &data)
{
    // Three lines of 10 with a discount of 10 give a net of 20 and a factor of 2/3. At two
    // decimals the first two lines get 6.67 each, and the last gets 20 - 13.34 = 6.66.
    const double net = data.subtotalGross - data.discount;
    double sum = 0;
    for (const ReceiptLine &line : data.lines)
        sum += line.lineTotal;
    // When the line totals sum to zero or less there is nothing to divide by. Factor 1 leaves the
    // totals as they are, and the last line still absorbs what is missing from the net.
    const double factor = sum > 0 ? net / sum : 1;
    QList<LineSplit> splits;
    splits.reserve(data.lines.size());
    double runningTaxable = 0;
    double runningVat = 0;
    for (qsizetype i = 0; i < data.lines.size(); ++i) {
        LineSplit split;
        if (i + 1 < data.lines.size()) {
            split.taxable = roundMoney(data.lines[i].lineTotal * factor);
            split.vat = roundMoney(split.taxable * data.vatRate / 100);
        } else {
            // A receipt with a single line comes straight here and takes the whole net and the
            // whole VAT amount.
            split.taxable = roundMoney(net - runningTaxable);
            split.vat = roundMoney(data.vatAmount - runningVat);
        }
        // Rounding the running sums at each step keeps binary fraction noise from piling up and
        // reaching the last line's subtraction.
        runningTaxable = roundMoney(runningTaxable + split.taxable);
        runningVat = roundMoney(runningVat + split.vat);
        splits.append(split);
    }
    return splits;
}

// Inline CSS for the stamp, or an empty text without one. Positions are fractions of the
// containing box: stampX 0.25 gives "left:25.0%".
QString stampStyle(const ReceiptData &data)
{
    if (!data.stamp || data.stamp->isEmpty())
        return QString();
    // The stamp is square, 140 px at scale 1, so a scale of 1.5 gives 210 px for both width and
    // height.
    const QString w = QString::number(std::lround(data.stampScale * 140));
    return QStringLiteral("left:") + QString::number(data.stampX * 100, 'f', 1) + QStringLiteral("%;top:") +
           QString::number(data.stampY * 100, 'f', 1) + QStringLiteral("%;width:") + w + QStringLiteral("px;height:") +
           w + QStringLiteral("px;");
}

QVariantList itemMaps(const ReceiptData &data)
{
    // Splits have the same order and count as the lines, so one index serves both. Taxable, vat
    // and amount are after the overall discount, while price and lineTotal are the receipt's own
    // figures.
    const QList<LineSplit> splits = lineSplits(data);
    QVariantList items;
    items.reserve(data.lines.size());
    for (qsizetype i = 0; i < data.lines.size(); ++i) {
        const ReceiptLine &line = data.lines[i];
        const LineSplit &split = splits[i];
        items.append(QVariantMap{
            {QStringLiteral("idx"), QString::number(i + 1)}, // the engine has no number type
            {QStringLiteral("name"), line.name},
            {QStringLiteral("notes"), optionalText(line.notes)},
            {QStringLiteral("qty"), receiptQty(line.qty)},
            {QStringLiteral("price"), formatMoney(line.unitPrice)},
            {QStringLiteral("taxable"), formatMoney(split.taxable)},
            {QStringLiteral("vat"), formatMoney(split.vat)},
            {QStringLiteral("amount"), formatMoney(split.taxable + split.vat)},
            {QStringLiteral("lineTotal"), formatMoney(line.lineTotal)},
        });
    }
    return items;
}

QVariantList customFieldMaps(const ReceiptData &data)
{
    QVariantList fields;
    // A value of white space alone drops the whole field, label included; a kept value is not
    // trimmed.
    for (const auto &[label, value] : data.customFields.value_or(ReceiptCustomFields()))
        if (!value.trimmed().isEmpty())
            fields.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return fields;
}

// Converts recursively, so lists of maps keep their nesting.
kainjow::mustache::data toMustache(const QVariant &value)
{
    switch (value.typeId()) {
    // Booleans need their own case: through the default they would become the text "false", which
    // a section takes as true.
    case QMetaType::Bool:
        return kainjow::mustache::data(value.toBool());
    case QMetaType::QVariantList: {
        kainjow::mustache::data list(kainjow::mustache::data::type::list);
        for (const QVariant &element : value.toList())
            list.push_back(toMustache(element));
        return list;
    }
    case QMetaType::QVariantMap: {
        kainjow::mustache::data object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.set(it.key().toStdString(), toMustache(it.value()));
        return object;
    }
    default:
        return kainjow::mustache::data(value.toString().toStdString());
    }
}

} // namespace

void InvoiceHtml::setFontFile(const QString &path)
{
    // Replacing the whole record also drops the cached rule, so the next fontFace() reads the new
    // file.
    fontRule() = FontRule{path, std::nullopt};
}

QString InvoiceHtml::fontFace()
{
    FontRule &font = fontRule();
    if (font.rule)
        return *font.rule;
    QFile file(font.path.value_or(QDir(defaultFontsDir()).filePath(QStringLiteral("Cairo.ttf"))));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // An empty file is treated like an unreadable one: nothing is cached.
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return QString();
    // The font travels inside the page as a data: URI, the one font source the invoice content
    // policy allows.
    font.rule = QStringLiteral("@font-face{font-family:'Cairo';font-style:normal;font-weight:100 900;"
                               "src:url(data:font/ttf;base64,") +
                QString::fromLatin1(bytes.toBase64()) + QStringLiteral(") format('truetype');}");
    return *font.rule;
}

// The format decides nothing here but the QR code. A total of 115 with 50 paid and 15 from the
// wallet leaves 50 remaining; a residue up to kMoneyEpsilon, or an overpayment, leaves
// hasRemaining false.
QVariantMap InvoiceHtml::values(const ReceiptData &data, A4Format kind)
{
    const bool hasName = data.customerName && !data.customerName->isEmpty();
    // The wallet's part is paid, though not in `paid`.
    const double remaining = roundMoney(data.total - data.paid - data.membershipAmount);
    // Either a rate or an amount is enough, so a receipt that carries VAT without a rate still
    // counts as taxed.
    const bool vatOn = data.vatRate > 0 || data.vatAmount > 0;
    const bool hasDiscount = data.discount > 0;
    QVariant qr = false;
    // Stays false for other formats, without QR data, or when no SVG can be made from it.
    if (kind == A4Format::simplified && data.zatcaQr)
        if (const auto svg = qrSvg(*data.zatcaQr))
            qr = *svg;
    // Made ahead of the map because hasCustomFields needs it too: a section on the list repeats
    // per field, one on the flag prints once.
    const QVariantList customFields = customFieldMaps(data);
    return QVariantMap{
        {QStringLiteral("fontFace"), fontFace()},
        {QStringLiteral("storeName"), data.storeName},
        {QStringLiteral("enName"), data.nameEn && !data.nameEn->isEmpty() ? *data.nameEn : data.storeName},
        {QStringLiteral("address"), optionalText(data.address)},
        {QStringLiteral("enAddress"),
         data.addressEn && !data.addressEn->isEmpty() ? QVariant(*data.addressEn) : optionalText(data.address)},
        {QStringLiteral("taxNumber"), optionalText(data.taxNumber)},
        {QStringLiteral("crNumber"), optionalText(data.crNumber)},
        {QStringLiteral("phone"), optionalText(data.phone)},
        {QStringLiteral("logo"), optionalText(data.logo)},
        {QStringLiteral("stamp"), optionalText(data.stamp)},
        {QStringLiteral("stampStyle"), stampStyle(data)},
        {QStringLiteral("invoiceNumber"), data.invoiceNumber},
        {QStringLiteral("dateStr"), arabicDate(data.createdAt, QStringLiteral("d MMMM yyyy"))},
        {QStringLiteral("dateTimeStr"), arabicDate(data.createdAt, QStringLiteral("yyyy-MM-dd HH:mm"))},
        {QStringLiteral("invoiceTitle"), QStringLiteral("فاتورة ضريبية مبسّطة")},
        {QStringLiteral("invoiceTitleEn"), QStringLiteral("Simplified Tax Invoice")},
        {QStringLiteral("customerName"), optionalText(data.customerName)},
        {QStringLiteral("customerTaxNumber"), false},
        {QStringLiteral("customerOrCash"), hasName ? *data.customerName : QStringLiteral("نقدي")},
        {QStringLiteral("paymentLabel"), data.paymentLabel},
        {QStringLiteral("statusLabel"), optionalText(data.statusLabel)},
        {QStringLiteral("notes"), optionalText(data.notes)},
        {QStringLiteral("qr"), qr},
        {QStringLiteral("taxRate"), receiptVatRate(data.vatRate)},
        {QStringLiteral("vatOn"), vatOn},
        {QStringLiteral("items"), itemMaps(data)},
        {QStringLiteral("subtotalGross"), formatMoney(data.subtotalGross)},
        {QStringLiteral("discount"), formatMoney(data.discount)},
        {QStringLiteral("hasDiscount"), hasDiscount},
        {QStringLiteral("taxableNet"), formatMoney(data.subtotalGross - data.discount)},
        {QStringLiteral("vatAmount"), formatMoney(data.vatAmount)},
        {QStringLiteral("total"), formatMoney(data.total)},
        {QStringLiteral("showBeforeTax"), vatOn || hasDiscount},
        {QStringLiteral("paid"), formatMoney(data.paid)},
        {QStringLiteral("remaining"), formatMoney(remaining)},
        {QStringLiteral("showPay"), data.paid > 0},
        {QStringLiteral("hasRemaining"), remaining > kMoneyEpsilon},
        {QStringLiteral("customFields"), customFields},
        {QStringLiteral("hasCustomFields"), !customFields.isEmpty()},
    };
}

QString InvoiceHtml::build(const ReceiptData &data, A4Format kind, const QString &templ)
{
    const QVariantMap filled = values(data, kind);
    kainjow::mustache::mustache engine(templ.toStdString());
    // The engine records a parse error instead of throwing it.
    if (!engine.is_valid())
        throw InvoiceTemplateError(engine.error_message());
    const std::string html = engine.render(toMustache(filled));
    // Rendering can fail after a good parse, so the state is asked again before the HTML is used.
    if (!engine.is_valid())
        throw InvoiceTemplateError(engine.error_message());
    return QString::fromStdString(html);
}

} // namespace tamrik
