#pragma once
// One painted text of the customer display: a font, a colour, a horizontal alignment, at most a few lines
// with an ellipsis, and an optional framed pill around it. Painted by hand so that the cashier window's
// stylesheet never reaches the customer's screen.
#include <QColor>
#include <QFont>
#include <QWidget>

namespace tamrik {

class DisplayText : public QWidget
{
    Q_OBJECT
public:
    DisplayText(const QString &objectName, QFont font, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return _text; }
    void setColor(const QColor &color);
    const QColor &color() const { return _color; }
    // Absolute: AlignRight is the start of the right-to-left line, AlignLeft its end.
    void setAlignment(Qt::Alignment alignment);
    void setMaxLines(int lines);
    // A 1-pixel border of this colour, corner radius and inner space around the text.
    void setPill(const QColor &border, int radius, QMargins padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line {
        QString text;
        double width = 0;
    };
    QList<Line> layoutLines(double width) const;
    int lineHeight() const;

    QString _text;
    QFont _font;
    QColor _color;
    Qt::Alignment _alignment = Qt::AlignCenter;
    int _maxLines = 1;
    QColor _border;
    int _radius = 0;
    QMargins _padding;
};

} // namespace tamrik
