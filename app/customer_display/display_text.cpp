/*
 * Measures and paints a short text, on one line with an ellipsis or wrapped up to a maximum number
 * of lines, with an optional border around it. layoutLines() does the breaking for both
 * heightForWidth() and paintEvent(), so the height asked for matches the lines drawn. Setters that
 * change the size call updateGeometry() so that the parent layout measures again.
 */
#include "customer_display/display_text.h"

#include "core/screen_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tamrik {

namespace {

// The display speaks Arabic, but a text the shop typed in English ("50% off") reads left to right: a text
// takes the direction of its first strong letter, and right to left when it has none (an amount).
Qt::LayoutDirection paragraphDirection(const QString &text)
{
    // isRightToLeft() is false both for Latin text and for text without letters, so the search for
    // a Latin letter tells them apart: "50% off" runs left to right, "12.50" right to left.
    const bool anyLatin = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.direction() == QChar::DirL; });
    return anyLatin && !text.isRightToLeft() ? Qt::LeftToRight : Qt::RightToLeft;
}

} // namespace

DisplayText::DisplayText(const QString &objectName, QFont font, QWidget *parent) : QWidget(parent), _font(font)
{
    setObjectName(objectName);
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DisplayText::setText(const QString &text)
{
    // Compared after the conversion, so two inputs that look the same on screen cause no new
    // layout.
    const QString shown = screenText(text);
    if (shown == _text)
        return;
    _text = shown;
    updateGeometry();
    update();
}

void DisplayText::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void DisplayText::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

void DisplayText::setMaxLines(int lines)
{
    _maxLines = qMax(1, lines);
    QSizePolicy policy = sizePolicy();
    // Without this flag the layout would not call heightForWidth() and would give a wrapped text
    // the height of one line.
    policy.setHeightForWidth(_maxLines > 1);
    setSizePolicy(policy);
    updateGeometry();
}

// The padding counts towards the size even when the border is transparent and nothing is drawn.
void DisplayText::setPill(const QColor &border, int radius, QMargins padding)
{
    _border = border;
    _radius = radius;
    _padding = padding;
    updateGeometry();
    update();
}

int DisplayText::lineHeight() const
{
    return int(std::ceil(QFontMetricsF(_font).height()));
}

QSize DisplayText::sizeHint() const
{
    const double w = QFontMetricsF(_font).horizontalAdvance(_text);
    // The width of the unwrapped text, rounded up plus one spare pixel: 83.2 becomes 85 before
    // padding, so rounding does not cut the text.
    return QSize(int(std::ceil(w)) + _padding.left() + _padding.right() + 1,
                 lineHeight() + _padding.top() + _padding.bottom());
}

QSize DisplayText::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the text, which is then cut or wrapped.
    return QSize(0, sizeHint().height());
}

int DisplayText::heightForWidth(int width) const
{
    const int inner = width - _padding.left() - _padding.right();
    // An empty text still counts as one line, so the widget keeps its height. Two lines of 24 with
    // padding 4 above and below give 56.
    const qsizetype lines = qMax<qsizetype>(1, layoutLines(inner).size());
    return int(lines) * lineHeight() + _padding.top() + _padding.bottom();
}

QList<DisplayText::Line> DisplayText::layoutLines(double width) const
{
    QList<Line> lines;
    if (_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetricsF metrics(_font);
    if (_maxLines == 1) {
        const QString shown = metrics.elidedText(_text, Qt::ElideRight, width);
        lines.append({shown, metrics.horizontalAdvance(shown)});
        return lines;
    }
    QTextLayout layout(_text, _font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(paragraphDirection(_text));
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a maximum of 2, the first line is stored whole and the second takes everything from
        // its start on. simplified() turns line breaks in that rest into spaces, so it fits one
        // line.
        if (lines.size() == _maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            const QString rest = _text.mid(line.textStart()).simplified();
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            lines.append({shown, metrics.horizontalAdvance(shown)});
            break;
        }
        const QString part = _text.mid(line.textStart(), line.textLength()).trimmed();
        lines.append({part, line.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

void DisplayText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Qt::LayoutDirection direction = paragraphDirection(_text);
    painter.setLayoutDirection(direction);
    const QRect inner = rect().marginsRemoved(_padding);
    const QList<Line> lines = layoutLines(inner.width());
    if (_border.isValid() && _border.alpha() > 0 && !_text.isEmpty()) {
        double widest = 0;
        for (const Line &l : lines)
            widest = qMax(widest, l.width);
        // The border hugs the widest line, not the widget: a line of 80.4 with 10 of padding on
        // each side gives 101, limited to the widget's width.
        const double boxWidth = qMin<double>(width(), std::ceil(widest) + _padding.left() + _padding.right());
        double left = 0;
        if (_alignment & Qt::AlignHCenter)
            left = (width() - boxWidth) / 2;
        else if (_alignment & Qt::AlignLeft)
            left = 0;
        else
            left = width() - boxWidth;
        painter.setPen(QPen(_border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(left + 0.5, 0.5, boxWidth - 1, height() - 1), _radius, _radius);
    }
    painter.setPen(_color);
    const int lh = lineHeight();
    const double blockHeight = double(lh) * lines.size();
    // Centres the block vertically; vertical alignment flags have no effect.
    double y = inner.top() + (inner.height() - blockHeight) / 2;
    Qt::Alignment horizontal = _alignment & Qt::AlignHorizontal_Mask;
    if (!horizontal)
        horizontal = Qt::AlignRight; // the start of a right-to-left line
    for (const Line &line : lines) {
        // A layout of its own per line, in the direction of the whole text.
        QTextLayout layout(line.text, _font, this);
        QTextOption option;
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // Measures first in a line wide enough for any short text. Kept at that width, a
        // right-to-left text would sit at its far end, outside the widget.
        textLine.setLineWidth(1e5);
        const double w = std::ceil(textLine.naturalTextWidth());
        textLine.setLineWidth(w); // a line exactly as wide as its text, so where it sits is plain
        textLine.setPosition(QPointF(0, 0));
        layout.endLayout();
        double x = inner.left() + inner.width() - w; // the start of a right-to-left line
        if (horizontal & Qt::AlignHCenter)
            x = inner.left() + (inner.width() - w) / 2;
        else if (horizontal & Qt::AlignLeft)
            x = inner.left();
        // Centres the line within its slot, as its own height can differ from lineHeight() when a
        // fallback font supplies some letters.
        textLine.draw(&painter, QPointF(x, y + (lh - textLine.height()) / 2));
        y += lh;
    }
}

} // namespace tamrik
