/*
 * Arranges the order screen and feeds each snapshot to its parts. The width decides between the
 * side panel and the compact header, and is checked again on every resize. The middle area shows
 * either the list or the waiting text, depending on whether there are lines. A key that differs
 * from the last one remembered restarts two separate animations: one drives the bar in the lines
 * widget, the other moves the hidden scroll bar. Both are created on first use and then reused.
 */
#include "customer_display/display_order_view.h"

#include "customer_display/display_order_lines.h"
#include "customer_display/display_order_parts.h"
#include "customer_display/display_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tamrik {

using namespace display_view;

DisplayOrderView::DisplayOrderView(QWidget *parent) : DisplayScreen(parent)
{
    setObjectName(QStringLiteral("OrderView"));
    _panel = new DisplayBrandPanel(this);
    _side = new QWidget(this);
    _side->setObjectName(QStringLiteral("OrderSide"));
    _header = new DisplayCompactHeader(_side);
    _topLabel = new DisplayOrderTopLabel(_side);
    _empty = new DisplayText(QStringLiteral("orderEmpty"), displayFont(18, 400), _side);
    _empty->setText(QStringLiteral("بانتظار الأصناف…"));
    _empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    _scroll = new QScrollArea(_side);
    _scroll->setObjectName(QStringLiteral("orderList"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the customer only watches it move
    // The list follows the viewport's width, while the minimum height set in setLines makes it
    // taller than the viewport and so creates the scroll range.
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _lines = new DisplayOrderLines;
    // The scroll area takes ownership of the lines widget, which was made without a parent.
    _scroll->setWidget(_lines);
    _totals = new DisplayTotalBar(_side);

    auto *side = new QVBoxLayout(_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    side->addWidget(_header);
    side->addWidget(_topLabel);
    side->addWidget(_empty, 1);
    auto *listBox = new QHBoxLayout;
    listBox->setContentsMargins(10, 0, 10, 0);
    listBox->addWidget(_scroll);
    side->addLayout(listBox, 1);
    side->addWidget(_totals);

    // The panel comes first, on the right of the right-to-left row.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_panel);
    row->addWidget(_side, 1);
    // Needs the panel and the header to exist, so it comes last.
    applyWidth();
}

int DisplayOrderView::panelWidthFor(int width)
{
    if (width < kBreakpoint)
        return 0;
    // A width of 720 gives 252, raised to 280; 1010 gives 353; 1366 gives 478, cut to 440.
    return qBound(kPanelMin, int(0.35 * width), kPanelMax);
}

void DisplayOrderView::applyWidth()
{
    // Exactly one of the panel and the header is shown, so the store's name never appears twice.
    const int panel = panelWidthFor(width());
    _panel->setVisible(panel > 0);
    if (panel > 0)
        _panel->setFixedWidth(panel);
    _header->setVisible(panel == 0);
}

void DisplayOrderView::resizeEvent(QResizeEvent *event)
{
    applyWidth();
    DisplayScreen::resizeEvent(event);
}

void DisplayOrderView::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    _palette = p;
    _panel->setSnapshot(s, p);
    _header->setSnapshot(s, p);
    _topLabel->setSnapshot(s, p);
    _empty->setColor(p.muted);
    const bool empty = s.lines.isEmpty();
    _empty->setVisible(empty);
    _scroll->setVisible(!empty);
    _lines->setLines(s.lines, s.lastAddedKey, p);
    _totals->setSnapshot(s, p);
    update();

    // Only a new key pulses and scrolls: a merge into the last added line keeps the key.
    if (!s.lastAddedKey || s.lastAddedKey == _lastKey)
        return;
    // Remembered before the animations start, so later snapshots with the same key neither restart
    // the flash nor move the list.
    _lastKey = s.lastAddedKey;
    restartPulse();
    // Deferred to the event loop so that the layout can first take in the list's new height.
    QTimer::singleShot(0, this, &DisplayOrderView::scrollToEnd);
}

bool DisplayOrderView::pulseRunning() const
{
    return _pulse && _pulse->state() == QAbstractAnimation::Running;
}

void DisplayOrderView::restartPulse()
{
    if (!_pulse) {
        _pulse = new QVariantAnimation(this);
        _pulse->setStartValue(0.0);
        _pulse->setEndValue(1.0);
        connect(_pulse, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { _lines->setPulse(v.toDouble()); });
    }
    // Stopping first makes start() begin again at 0 when a line is added during a running pulse.
    // The duration is read anew for each run.
    _pulse->stop();
    _pulse->setDuration(int(displayViewDurations().pulse.count()));
    // Shows the bar at full strength at once, without waiting for the animation's first step.
    _lines->setPulse(0);
    _pulse->start();
}

void DisplayOrderView::scrollToEnd()
{
    // The call is deferred, so the list may have been hidden by the time it runs.
    if (!_scroll->isVisible())
        return;
    if (!_scrolling) {
        _scrolling = new QVariantAnimation(this);
        _scrolling->setStartValue(0.0);
        _scrolling->setEndValue(1.0);
        _scrolling->setEasingCurve(QEasingCurve::OutCubic);
    }
    _scrolling->stop();
    // Drops the previous run's handlers. They hold that run's starting position and would
    // otherwise keep moving the bar alongside the new ones.
    _scrolling->disconnect(this);
    QScrollBar *bar = _scroll->verticalScrollBar();
    const int from = bar->value();
    // The end is read on every step: the list's new height may reach the scroll bar a moment later.
    connect(_scrolling, &QVariantAnimation::valueChanged, this, [bar, from](const QVariant &v) {
        // From 100 with a maximum of 300, halfway gives 200; if the maximum has grown to 340 by
        // then, the same step gives 220.
        bar->setValue(from + int(std::lround((bar->maximum() - from) * v.toDouble())));
    });
    // Sets the end position once more, in case the maximum grew after the last step.
    connect(_scrolling, &QVariantAnimation::finished, this, [bar] { bar->setValue(bar->maximum()); });
    _scrolling->setDuration(int(displayViewDurations().scroll.count()));
    _scrolling->start();
}

void DisplayOrderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _palette.bg);
}

} // namespace tamrik
