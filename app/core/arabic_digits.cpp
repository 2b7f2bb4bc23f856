#include "core/arabic_digits.h"

namespace tamrik {

namespace {

// Every code point touched here lies in the BMP, so surrogate pairs pass through as two untouched units.
inline bool mapDigit(char16_t c, QChar &out)
{
    if (c >= 0x0660 && c <= 0x0669) {
        out = QChar(char16_t(c - 0x0630));
        return true;
    }
    if (c >= 0x06F0 && c <= 0x06F9) {
        out = QChar(char16_t(c - 0x06C0));
        return true;
    }
    if (c == 0x066B) {
        out = QLatin1Char('.');
        return true;
    }
    return false;
}

inline bool needsDigitMapping(char16_t c)
{
    return (c >= 0x0660 && c <= 0x066C) || (c >= 0x06F0 && c <= 0x06F9);
}

} // namespace

QString toAsciiDigits(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && !needsDigitMapping(text.at(i).unicode()))
        ++i;
    if (i == n)
        return text;

    QString out;
    out.reserve(n);
    out.append(QStringView(text).left(i));
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        QChar mapped;
        if (mapDigit(c, mapped))
            out.append(mapped);
        else if (c != 0x066C)
            out.append(text.at(i));
    }
    return out;
}

namespace {

// The letter table; false when the code point is dropped.
inline bool foldLetter(char16_t c, char16_t &out)
{
    if ((c >= 0x064B && c <= 0x0652) || c == 0x0670 || c == 0x0640)
        return false;
    switch (c) {
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        out = 0x0627;
        break;
    case 0x0624:
        out = 0x0648;
        break;
    case 0x0626:
    case 0x0649:
        out = 0x064A;
        break;
    case 0x0629:
        out = 0x0647;
        break;
    default:
        out = c;
    }
    return true;
}

QString foldLetters(const QString &lowered)
{
    QString out;
    out.reserve(lowered.size());
    for (const QChar ch : lowered) {
        char16_t mapped;
        if (foldLetter(ch.unicode(), mapped))
            out.append(QChar(mapped));
    }
    return out.trimmed();
}

} // namespace

QString foldArabic(const QString &text)
{
    // One pass for ASCII and the Arabic block, which is what names are made of; anything else takes the
    // general path, since Unicode lower-casing can change the length of a text.
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    qsizetype n = 0;
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c = char16_t(c + 32);
        } else if (c >= 0x0600 && c <= 0x06FF) {
            QChar digit;
            if (mapDigit(c, digit))
                c = digit.unicode();
            else if (c == 0x066C)
                continue;
            else if (!foldLetter(c, c))
                continue;
        } else {
            return foldLetters(toAsciiDigits(text).toLower());
        }
        dst[n++] = QChar(c);
    }
    out.truncate(n);
    return out.trimmed();
}

} // namespace tamrik
