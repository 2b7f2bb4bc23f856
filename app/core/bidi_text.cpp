/*
 * Wraps or leads a text with invisible Unicode direction characters, closing each isolate it opens
 * so that the direction ends with the piece.
 */
#include "core/bidi_text.h"

namespace tamrik {

namespace {
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kRightToLeftIsolate(0x2067);
constexpr QChar kPopIsolate(0x2069);
constexpr QChar kLeftToRightMark(0x200E);
constexpr QChar kRightToLeftMark(0x200F);
} // namespace

QString isolated(const QString &piece)
{
    return piece.isEmpty() ? piece : kFirstStrongIsolate + piece + kPopIsolate;
}

QString leftToRight(const QString &piece)
{
    return piece.isEmpty() ? piece : kLeftToRightIsolate + piece + kPopIsolate;
}

QString isolatedInUiDirection(bool english, const QString &piece)
{
    return piece.isEmpty() ? piece : (english ? kLeftToRightIsolate : kRightToLeftIsolate) + piece + kPopIsolate;
}

QString inUiDirection(bool english, const QString &text)
{
    // An empty text is led by the mark too, so unlike the isolating functions this never returns
    // an empty string.
    return (english ? kLeftToRightMark : kRightToLeftMark) + text;
}

} // namespace tamrik
