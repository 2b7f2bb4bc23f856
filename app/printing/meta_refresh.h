#pragma once
// An invoice template comes from the back office, and a <meta http-equiv="refresh"> in it would send the
// browser, with the sale in the address, to any host or file; the content policy does not stop navigation.
// Used by the HTML-to-PDF conversion on every page before the browser sees it.
#include <QString>

namespace tamrik {

// html without any <meta> element whose http-equiv is "refresh" (any case, quoting, spacing or character
// references), wherever it stands: in the head, the body, a noscript or a comment. Everything else is unchanged.
QString withoutMetaRefresh(const QString &html);

} // namespace tamrik
