#pragma once
// Reading contrast from what a widget really draws: the window's picture under the widget, its parents'
// backgrounds included, so a transparent button is judged on the surface it stands on.
#include "theme/app_theme.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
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

// The commonest colour of picture, and the colour farthest from it with their contrast.
inline DrawnColours drawnColoursIn(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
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

inline DrawnColours drawnColours(QWidget *widget)
{
    return drawnColoursIn(grabInPlace(widget));
}

// The colours of the text a widget draws itself: what its child widgets draw (a field's icons) and a margin
// inside its edge (a border, the rounded corners that show the surface beneath) are left out.
inline DrawnColours drawnTextColours(QWidget *widget, int margin)
{
    QImage image = grabInPlace(widget).convertToFormat(QImage::Format_RGB32);
    QRegion left = QRegion(widget->rect()) - QRegion(widget->rect().adjusted(margin, margin, -margin, -margin));
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            left += child->geometry();
    QPainter painter(&image);
    painter.setClipRegion(left);
    painter.fillRect(widget->rect(), commonestColour(image));
    painter.end();
    return drawnColoursIn(image);
}

// The program's theme for the widgets built while it lives; the application's own look comes back after it,
// the theme's event filters gone.
class ThemeScope
{
public:
    ThemeScope()
    {
        const QObjectList before = qApp->children();
        AppTheme::light().apply(*qApp);
        for (QObject *child : qApp->children())
            if (!before.contains(child) && !child->isWidgetType())
                _installed.append(child);
    }
    ~ThemeScope()
    {
        qApp->setStyleSheet(_styleSheet);
        QApplication::setStyle(QStyleFactory::create(_style));
        QApplication::setPalette(_palette);
        QApplication::setFont(_font);
        for (const QPointer<QObject> &filter : _installed)
            delete filter.data();
    }
    ThemeScope(const ThemeScope &) = delete;
    ThemeScope &operator=(const ThemeScope &) = delete;

private:
    QString _style = QApplication::style()->name();
    QString _styleSheet = qApp->styleSheet();
    QPalette _palette = QApplication::palette();
    QFont _font = QApplication::font();
    QList<QPointer<QObject>> _installed;
};

} // namespace tamrik::test
