/*
 * Turns what a widget paints back into lines of text as they look on screen. drawnLines renders
 * the widget through a QPainter onto a DrawnText device, whose engine drops shapes and pictures
 * and appends one Run per text item. lines() then filters those runs, groups them into rows by
 * height, orders each row by left edge and joins the pieces. The device owns the engine and the
 * engine writes into the device's _runs through a plain pointer. Runs pile up for the life of the
 * device, so each picture needs a device of its own.
 */
#include "support/drawn_text.h"

#include "support/ui_helpers.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tamrik::test {

class DrawnText::Engine final : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating any itself, so the transform is left to
    // this engine.
    explicit Engine(DrawnText *device) : QPaintEngine(QPaintEngine::AllFeatures), _device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter reports state changes here before it draws. The transform may be read only when its
    // dirty flag is set, so the last one is kept for the runs that follow.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            _transform = state.transform();
    }
    // Everything but text is left out; the defaults of these call one another.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRect *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // p lies on the baseline, so the box starts one ascent above it: p (10, 30), ascent 12,
        // descent 4 and width 50 give a box from (10, 18), 50 wide and 16 high.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        _device->_runs.append(
            {_transform.mapRect(box), item.text(), item.renderFlags().testFlag(QTextItem::RightToLeft)});
    }

private:
    DrawnText *_device;
    QTransform _transform;
};

DrawnText::DrawnText(QSize size) : _size(size), _engine(std::make_unique<Engine>(this)) {}

// Defined here because unique_ptr needs the complete Engine to delete it, and the header only
// declares that class.
DrawnText::~DrawnText() = default;

QPaintEngine *DrawnText::paintEngine() const
{
    return _engine.get();
}

int DrawnText::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return _size.width();
    case PdmHeight:
        return _size.height();
    // A fixed 96 dpi makes point sizes independent of the screen: 12 points are 16 pixels.
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt divides this value by the same scale, so the result is a ratio of exactly 1.
        return int(devicePixelRatioFScale());
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    default:
        return QPaintDevice::metric(metric);
    }
}

namespace {

// A right-to-left run draws its first word rightmost.
QString inDrawnOrder(const DrawnText::Run &run)
{
    const QString text = withoutBidiMarks(run.text);
    if (!run.rightToLeft)
        return text;
    // Spaces are pieces too, so reversing the order keeps the gaps between the words: "A  B C"
    // becomes "C B  A".
    static const QRegularExpression pieces(QStringLiteral("\\s+|\\S+"));
    QStringList parts;
    for (auto it = pieces.globalMatch(text); it.hasNext();)
        parts.prepend(it.next().captured());
    return parts.join(QString());
}

} // namespace

QString DrawnText::lines(QRectF area) const
{
    // A run belongs to area by its centre, so one that straddles the edge is either in or out as a
    // whole.
    QList<Run> inside;
    for (const Run &run : _runs)
        if (!withoutBidiMarks(run.text).isEmpty() && (area.isNull() || area.contains(run.box.center())))
            inside.append(run);
    // One line: runs whose boxes overlap in height, top to bottom, then left to right.
    std::sort(inside.begin(), inside.end(),
              [](const Run &a, const Run &b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<Run>> grouped;
    for (const Run &run : inside) {
        // The runs are sorted by centre, so only the latest row can match. The limit is half the
        // smaller height: with heights 16 and 20, centres 6 apart share a row and centres 9 apart
        // do not. Comparing with the row's first run keeps a row from creeping downwards.
        if (!grouped.isEmpty() && std::fabs(grouped.last().first().box.center().y() - run.box.center().y()) <
                                      std::min(run.box.height(), grouped.last().first().box.height()) / 2)
            grouped.last().append(run);
        else
            grouped.append({run});
    }
    QStringList out;
    for (QList<Run> &line : grouped) {
        std::sort(line.begin(), line.end(), [](const Run &a, const Run &b) { return a.box.left() < b.box.left(); });
        QString text;
        double right = 0;
        for (int i = 0; i < line.size(); ++i) {
            // Touching runs are parts of one word: after a run ending at 50, one starting at 50.6
            // is joined directly and one starting at 58 gets a space.
            if (i > 0 && line.at(i).box.left() - right > 1)
                text.append(QLatin1Char(' '));
            text.append(inDrawnOrder(line.at(i)));
            // The maximum keeps a short run lying inside a wider one from pulling the edge back.
            right = std::max(right, line.at(i).box.right());
        }
        // A run may bring its own spaces next to the added one; simplified() leaves one.
        out.append(text.simplified());
    }
    return out.join(QLatin1Char('\n'));
}

QString drawnLines(QWidget *widget, QRect area)
{
    DrawnText device(widget->size());
    // A painter of the widget's direction, as the widget's own painter on the screen has: a text without
    // a direction of its own is laid out in it.
    QPainter painter(&device);
    painter.setLayoutDirection(widget->layoutDirection());
    // The zero offset makes device and widget coordinates the same, so area needs no mapping. The
    // empty region means the whole widget.
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return device.lines(area);
}

} // namespace tamrik::test
