#pragma once
// Reading texts back from what a widget drew: ink maps (how far each pixel stands from the background),
// the ink of a text drawn alone, and where that text's ink stands in a picture. A text that was cut, elided
// or reordered does not match its own picture, so tests see what the user sees, not the widget's geometry.
#include "support/contrast.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tamrik::test {

// Ink 0..1 per pixel: the largest channel distance from the background, over the full range.
struct InkMap {
    int width = 0;
    int height = 0;
    std::vector<float> ink;
    float at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
};

// background invalid: the picture's commonest colour.
inline InkMap inkOf(const QImage &picture, QColor background = {})
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (!background.isValid())
        background = commonestColour(image);
    InkMap map{image.width(), image.height(), std::vector<float>(size_t(image.width()) * size_t(image.height()))};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - background.red()), std::abs(qGreen(p) - background.green()),
                                    std::abs(qBlue(p) - background.blue())});
            map.ink[size_t(y) * size_t(map.width) + size_t(x)] = float(d) / 255.0f;
        }
    return map;
}

// The bounding rect of the ink above threshold inside within (none: the whole map).
inline QRect inkBounds(const InkMap &map, float threshold = 0.25f, QRect within = {})
{
    if (within.isNull())
        within = QRect(0, 0, map.width, map.height);
    within &= QRect(0, 0, map.width, map.height);
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (map.at(x, y) > threshold)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// text drawn alone, black on white, in its own direction, cropped to its ink.
inline InkMap textInk(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 2 * metrics.height(), 2 * metrics.height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(QRect(QPoint(), size), Qt::AlignCenter, text);
    }
    const InkMap full = inkOf(image, Qt::white);
    const QRect box = inkBounds(full, 0.02f);
    InkMap out{box.width(), box.height(), {}};
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            out.ink.push_back(full.at(x, y));
    return out;
}

// The ink spread over each pixel's 3x3 neighbourhood: a text drawn at a fraction of a pixel from where its
// picture was drawn then still matches it.
inline InkMap blurred(const InkMap &map)
{
    InkMap out{map.width, map.height, std::vector<float>(map.ink.size())};
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            float sum = 0;
            for (int j = std::max(0, y - 1); j <= std::min(map.height - 1, y + 1); ++j)
                for (int i = std::max(0, x - 1); i <= std::min(map.width - 1, x + 1); ++i)
                    sum += map.at(i, j);
            out.ink[size_t(y) * size_t(map.width) + size_t(x)] = sum / 9.0f;
        }
    return out;
}

// A score below this: the text is drawn whole as in its picture. Measured in the Cairo font, a text drawn at a
// fraction of a pixel scores under 0.2, an elided one over 0.5, another text of the same words about 0.3.
inline constexpr double kSameInk = 0.25;

struct InkMatch {
    QPoint at;                                         // top-left of the best window
    double score = std::numeric_limits<double>::max(); // 0: the same ink; about 1: unrelated
};

// Where needle's ink stands in the haystack, compared window by window with each window's ink scaled to the
// needle's strongest (coloured text on a tint is fainter than black on white). within: where to look.
inline InkMatch findInk(const InkMap &sharpHaystack, const InkMap &sharpNeedle, QRect within = {})
{
    const InkMap haystack = blurred(sharpHaystack);
    const InkMap needle = blurred(sharpNeedle);
    if (within.isNull())
        within = QRect(0, 0, haystack.width, haystack.height);
    within &= QRect(0, 0, haystack.width, haystack.height);
    InkMatch best;
    if (needle.width == 0 || needle.height == 0)
        return best;
    float needleMax = 0;
    double needleSum = 0;
    for (float v : needle.ink) {
        needleMax = std::max(needleMax, v);
        needleSum += v;
    }
    for (int y = within.top(); y + needle.height <= within.bottom() + 1; ++y)
        for (int x = within.left(); x + needle.width <= within.right() + 1; ++x) {
            float windowMax = 0;
            for (int j = 0; j < needle.height; ++j)
                for (int i = 0; i < needle.width; ++i)
                    windowMax = std::max(windowMax, haystack.at(x + i, y + j));
            if (windowMax < 0.1f)
                continue;
            const float scale = needleMax / windowMax;
            double diff = 0;
            for (int j = 0; j < needle.height && diff < best.score * needleSum; ++j)
                for (int i = 0; i < needle.width; ++i)
                    diff += std::abs(needle.at(i, j) - std::min(1.0f, haystack.at(x + i, y + j) * scale));
            const double score = diff / needleSum;
            if (score < best.score) {
                best.score = score;
                best.at = QPoint(x, y);
            }
        }
    return best;
}

// Where text stands drawn whole in a widget's picture (the left edge of its ink), or -1 when it is not there
// whole: cut, elided, or its characters in another order.
inline int drawnAt(QWidget *widget, const QString &text, const QFont &font, QRect within = {})
{
    const InkMatch match = findInk(inkOf(grabInPlace(widget)), textInk(text, font), within);
    return match.score < kSameInk ? match.at.x() : -1;
}

} // namespace tamrik::test
