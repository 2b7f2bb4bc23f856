#include "core/screen_text.h"

#include <QTextBoundaryFinder>

namespace tamrik {

QString screenText(const QString &text)
{
    if (text.size() <= kScreenTextLimit)
        return text;
    // The finder reads the whole of its string: it gets only the cut and the character after it, which is
    // all that decides whether the cut splits a grapheme.
    const QString head = text.left(kScreenTextLimit + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(kScreenTextLimit);
    const qsizetype cut =
        graphemes.isAtBoundary() ? kScreenTextLimit : qMax<qsizetype>(0, graphemes.toPreviousBoundary());
    return text.left(cut) + QChar(0x2026);
}

} // namespace tamrik
