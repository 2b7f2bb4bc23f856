#pragma once
// The invoice templates come from the back office, and a field may be printed into them raw: the page handed to
// the browser must not run script, reach an address or show a file of this machine. A Content-Security-Policy
// put in front of everything else allows only what an invoice needs: inline styles, and data: pictures and fonts
// (the invoice font is one). Used by the HTML-to-PDF conversion.
#include <QString>

namespace tamrik {

inline constexpr QLatin1StringView kInvoiceContentPolicy{
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:"};

// html with the policy's <meta> as its first element: right after a leading doctype (which keeps the page out of
// quirks mode), else at the very start. The parser places the <meta> in the head either way.
QString withContentPolicy(const QString &html);

} // namespace tamrik
