#pragma once
// Reading contrast from what a widget really draws: the window's picture under the widget, its parents'
// backgrounds included, so a transparent button is judged on the surface it stands on.
#include "theme/app_theme.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <cmath>

namespace tamrik::test {

inline double relativeLuminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QImage grabInPlace(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

struct DrawnColours {
    QColor background; // the commonest colour
    QColor ink;        // the colour farthest from it
    double contrast = 1.0;
};

inline QColor commonestColour(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

inline DrawnColours drawnColours(QWidget *widget)
{
    const QImage image = grabInPlace(widget).convertToFormat(QImage::Format_RGB32);
    DrawnColours out{commonestColour(image), commonestColour(image), 1.0};
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (seen.contains(p))
                continue;
            seen.insert(p);
            const double c = contrastRatio(QColor(p), out.background);
            if (c > out.contrast) {
                out.contrast = c;
                out.ink = QColor(p);
            }
        }
    return out;
}

// The program's theme for the widgets built while it lives.
struct ThemeScope {
    ThemeScope() { AppTheme::light().apply(*qApp); }
    ~ThemeScope() { qApp->setStyleSheet(QString()); }
};

} // namespace tamrik::test
