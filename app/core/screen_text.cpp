#include "core/screen_text.h"

#include <QTextBoundaryFinder>

namespace tamrik {

QString cutAtGrapheme(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The finder reads the whole of its string: it gets only the cut and the character after it, which is
    // all that decides whether the cut splits a grapheme.
    const QString head = text.left(limit + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(limit);
    const qsizetype cut = graphemes.isAtBoundary() ? limit : qMax<qsizetype>(0, graphemes.toPreviousBoundary());
    return text.left(cut) + QChar(0x2026);
}

QString screenText(const QString &text)
{
    return cutAtGrapheme(text, kScreenTextLimit);
}

} // namespace tamrik
