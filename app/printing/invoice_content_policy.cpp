#include "printing/invoice_content_policy.h"

namespace tamrik {

namespace {

// Where the doctype that opens html ends; 0 when html does not open with one. Only white space may stand before
// it: anything else would be markup that runs before the policy.
qsizetype afterLeadingDoctype(const QString &html)
{
    qsizetype at = 0;
    while (at < html.size() && (html[at].isSpace() || html[at] == QChar(0xFEFF)))
        ++at;
    if (!QStringView(html).sliced(at).startsWith(QLatin1StringView("<!doctype"), Qt::CaseInsensitive))
        return 0;
    // A doctype ends at its first ">", whatever stands inside it.
    const qsizetype end = html.indexOf(QLatin1Char('>'), at);
    return end < 0 ? 0 : end + 1;
}

} // namespace

QString withContentPolicy(const QString &html)
{
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                         kInvoiceContentPolicy + QStringLiteral("\">");
    QString page = html;
    return page.insert(afterLeadingDoctype(html), meta);
}

} // namespace tamrik
