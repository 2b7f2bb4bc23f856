#include "printing/meta_refresh.h"

namespace tamrik {

namespace {

// The white space of HTML's tokenizer.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

bool isDigitOf(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
}

// Numeric character references (&#114; &#x72;, the ";" optional) as the browser reads them in a value. No named
// reference stands for a letter, so the others may stay as they are.
QString decodeNumericReferences(const QString &value)
{
    const qsizetype n = value.size();
    QString out;
    qsizetype i = 0;
    while (i < n) {
        if (value[i] == QLatin1Char('&') && i + 1 < n && value[i + 1] == QLatin1Char('#')) {
            const bool hex = i + 2 < n && (value[i + 2] == QLatin1Char('x') || value[i + 2] == QLatin1Char('X'));
            const qsizetype digits = i + (hex ? 3 : 2);
            qsizetype end = digits;
            while (end < n && isDigitOf(value[end], hex))
                ++end;
            bool ok = false;
            const char32_t code = QStringView(value).sliced(digits, end - digits).toUInt(&ok, hex ? 16 : 10);
            if (ok) {
                out.append(QString::fromUcs4(&code, 1));
                i = end < n && value[end] == QLatin1Char(';') ? end + 1 : end;
                continue;
            }
        }
        out.append(value[i++]);
    }
    return out;
}

bool isRefresh(const QString &httpEquiv)
{
    return decodeNumericReferences(httpEquiv).trimmed().compare(QLatin1StringView("refresh"), Qt::CaseInsensitive) == 0;
}

// Reads the attributes of a tag from `at` (just after its name) as the tokenizer does. Returns where the tag
// ends (after its ">", or the end of the text) and tells whether it asks for a refresh.
qsizetype scanAttributes(const QString &html, qsizetype at, bool *refresh)
{
    const qsizetype n = html.size();
    while (at < n) {
        const QChar c = html[at];
        if (isSpace(c) || c == QLatin1Char('/')) {
            ++at;
            continue;
        }
        if (c == QLatin1Char('>'))
            return at + 1;
        const qsizetype nameStart = at++; // a first "=" belongs to the name
        while (at < n && !isSpace(html[at]) && html[at] != QLatin1Char('/') && html[at] != QLatin1Char('>') &&
               html[at] != QLatin1Char('='))
            ++at;
        const QString name = html.mid(nameStart, at - nameStart);
        while (at < n && isSpace(html[at]))
            ++at;
        if (at >= n || html[at] != QLatin1Char('='))
            continue;
        ++at;
        while (at < n && isSpace(html[at]))
            ++at;
        qsizetype valueStart = at;
        qsizetype valueEnd = at;
        if (at < n && (html[at] == QLatin1Char('"') || html[at] == QLatin1Char('\''))) {
            const QChar quote = html[at];
            valueStart = ++at;
            while (at < n && html[at] != quote)
                ++at;
            valueEnd = at;
            if (at < n)
                ++at;
        } else {
            while (at < n && !isSpace(html[at]) && html[at] != QLatin1Char('>'))
                ++at;
            valueEnd = at;
        }
        if (name.compare(QLatin1StringView("http-equiv"), Qt::CaseInsensitive) == 0 &&
            isRefresh(html.mid(valueStart, valueEnd - valueStart)))
            *refresh = true;
    }
    return n;
}

} // namespace

QString withoutMetaRefresh(const QString &html)
{
    const QLatin1StringView open("<meta");
    QString out;
    qsizetype kept = 0;
    qsizetype at = 0;
    while ((at = html.indexOf(open, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype afterName = at + open.size();
        // "<metadata" and the like are other tags.
        if (afterName < html.size() && !isSpace(html[afterName]) && html[afterName] != QLatin1Char('/') &&
            html[afterName] != QLatin1Char('>')) {
            at = afterName;
            continue;
        }
        bool refresh = false;
        const qsizetype end = scanAttributes(html, afterName, &refresh);
        if (refresh) {
            out.append(QStringView(html).sliced(kept, at - kept));
            kept = end;
        }
        at = end;
    }
    if (kept == 0)
        return html;
    out.append(QStringView(html).sliced(kept));
    return out;
}

} // namespace tamrik
