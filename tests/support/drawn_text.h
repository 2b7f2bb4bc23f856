#pragma once
// What a widget or a drawing shows as text, read from its painting rather than from its string: every run
// of text it draws, put in the order the eye meets it on screen, left to right. A minus on the wrong side
// of the digits or a phone number read backwards shows here as it shows on the screen.
#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>
#include <ostream>

class QWidget;

namespace tamrik::test {

// A paint device that keeps the text drawn on it, and nothing else.
class DrawnText final : public QPaintDevice
{
public:
    struct Run {
        QRectF box; // device coordinates
        QString text;
        bool rightToLeft = false;
    };

    explicit DrawnText(QSize size);
    ~DrawnText() override;

    QPaintEngine *paintEngine() const override;
    const QList<Run> &runs() const { return _runs; }

    // The lines of text inside area (all of them when null), top to bottom, each read left to right on
    // the screen: runs side by side in their places, words of a right-to-left run in their drawn order
    // (each word spelled as written), bidi marks left out, runs apart joined by one space.
    QString lines(QRectF area = {}) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;
    QSize _size;
    QList<Run> _runs;
    std::unique_ptr<Engine> _engine;
};

// The text that widget paints (children included), read as above; area in the widget's coordinates.
QString drawnLines(QWidget *widget, QRect area = {});

} // namespace tamrik::test

// Test failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
