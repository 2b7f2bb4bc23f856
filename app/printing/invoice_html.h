#pragma once
// The HTML of one A4 invoice: a cached back-office template filled with the values of one receipt. The
// template decides the layout; this fixes the keys it may use and the text form of every value. Called by
// the A4 printer before the browser turns the HTML into PDF.
#include "printing/printer_settings.h"
#include "printing/receipt_data.h"

#include <QString>
#include <QVariantMap>

#include <stdexcept>

namespace tamrik {

// The template does not parse or cannot be rendered.
class InvoiceTemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class InvoiceHtml
{
public:
    // Throws InvoiceTemplateError for a template that does not parse or render.
    static QString build(const ReceiptData &data, A4Format kind, const QString &templ);

    // The values handed to the template: texts, true/false and lists of maps. An absent optional text is
    // false, never "", since the template engine takes an empty text as true in a section.
    static QVariantMap values(const ReceiptData &data, A4Format kind);

    // The @font-face rule carrying the invoice font, built once; "" while the font file cannot be read, so
    // the next build tries again.
    static QString fontFace();
    // The font file the rule is made from; Cairo.ttf of the program's fonts folder unless set (tests).
    static void setFontFile(const QString &path);
};

} // namespace tamrik
