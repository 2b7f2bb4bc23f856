/*
 * Draws one order as a card: a tinted band of texts, a list of items that scrolls by the wheel,
 * and a button that runs the step callback. New data enters through setView, which compares it
 * with the view held, passes the items to the list, refreshes what changed and ends in setBusy.
 * The band is painted straight from the held view, while the items are painted by their own
 * widget, which keeps its scroll position across updates.
 */
#include "screens/kds_ticket.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "core/screen_text.h"
#include "screens/pos_colors.h"
#include "theme/app_theme.h"

#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tamrik {

namespace {

constexpr int kBorder = 2;
constexpr int kRadius = 14;
// Smaller than kRadius by the width of the border, so the band's corners follow the border from
// inside; change the three together.
constexpr int kBandRadius = 12;
constexpr int kBandHeight = 44;
constexpr int kButtonHeight = 44;
constexpr int kSpinnerSize = 18;
constexpr int kItemGap = 8;
constexpr int kBandGap = 6;

QFont pixelFont(const QFont &base, int px, int weight, bool italic = false)
{
    QFont font = base;
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

} // namespace

// The items drawn in one widget: a ticket grid of a hundred orders would otherwise need thousands of labels.
class KdsItemList : public QWidget
{
public:
    explicit KdsItemList(QWidget *parent)
        : QWidget(parent), _badgeFont(pixelFont(font(), 13, 800)), _nameFont(pixelFont(font(), 14, 600)),
          _notesFont(pixelFont(font(), 12, 400, true))
    {
        setObjectName(QStringLiteral("kdsItems"));
    }

    void setItems(const QList<KdsTicketItem> &items, QColor accent)
    {
        // Unchanged data costs no measuring and no repaint, which matters when a whole grid is
        // refreshed.
        if (items == _items && accent == _accent)
            return;
        _items = items;
        _accent = accent;
        _contentHeight = 0;
        for (const KdsTicketItem &item : _items)
            _contentHeight += itemHeight(item) + kItemGap;
        // The gap belongs between items only, so the last one is taken off: three items of 20 px
        // give 3 × 28 - 8 = 76. An empty list would come to -8 and is held at 0.
        _contentHeight = qMax(0, _contentHeight - kItemGap);
        // The scroll position survives an update but is pulled back when the list gets shorter: at
        // offset 100 in a 200 px widget, content shrinking from 300 to 240 px leaves 40.
        _offset = qMin(_offset, qMax(0, _contentHeight - height()));
        update();
    }

protected:
    // Scrolls by the wheel within the ticket; a scroll area per ticket would cost most of a grid rebuild.
    void wheelEvent(QWheelEvent *event) override
    {
        const int limit = qMax(0, _contentHeight - height());
        // A usual wheel notch of 120 units moves the list by 30 px, up for a positive delta.
        const int next = qBound(0, _offset - event->angleDelta().y() / 4, limit);
        // Nothing moves when the list fits, stands at its end or gets a delta under 4. The event
        // is then ignored so that it travels on to the parent and the page can scroll.
        if (next == _offset) {
            event->ignore();
            return;
        }
        _offset = next;
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Items are laid out from 0 as if the widget were tall enough for all; the shift brings
        // the scrolled part into view and the widget's bounds cut off the rest.
        p.translate(0, -_offset);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QFontMetrics badgeMetrics(_badgeFont);
        const QFontMetrics nameMetrics(_nameFont);
        const QFontMetrics notesMetrics(_notesFont);
        QColor fill = _accent;
        fill.setAlphaF(0.15);
        int y = 0;
        for (const KdsTicketItem &item : _items) {
            const QString badge = item.quantity + QChar(0x00D7);
            const int badgeWidth = badgeMetrics.horizontalAdvance(badge) + 12;
            const int badgeHeight = qMax(badgeMetrics.height(), nameMetrics.height()) + 2;
            QRect badgeRect(0, y, badgeWidth, badgeHeight);
            // QRect's right edge is inclusive, so in a 200 px widget the badge has to end at 199.
            if (rtl)
                badgeRect.moveRight(width() - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(badgeRect, 6, 6);
            p.setPen(_accent);
            p.setFont(_badgeFont);
            p.drawText(badgeRect, Qt::AlignCenter, badge);

            // With a width of 200 and a badge of 30 the text gets 162 px, starting at 38 from left
            // to right or at 0 from right to left. The clamp keeps a very wide badge from making
            // the width negative.
            const int textStart = badgeWidth + 8;
            const int textWidth = qMax(0, width() - textStart);
            QRect nameRect(rtl ? 0 : textStart, y, textWidth, badgeHeight);
            p.setPen(QColor(kDarkText));
            p.setFont(_nameFont);
            const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(nameRect, side, nameMetrics.elidedText(screenText(item.name), Qt::ElideRight, textWidth));
            y += badgeHeight;
            if (!item.notes.isEmpty()) {
                QRect notesRect(rtl ? 0 : textStart, y, textWidth, notesMetrics.height());
                p.setPen(QColor(kWarningAmber));
                p.setFont(_notesFont);
                p.drawText(notesRect, side, notesMetrics.elidedText(screenText(item.notes), Qt::ElideRight, textWidth));
                y += notesMetrics.height();
            }
            y += kItemGap;
        }
    }

private:
    // Has to agree with the vertical steps of paintEvent. If the two drift apart, the scroll limit
    // hides the end of the last item or leaves blank space below it.
    int itemHeight(const KdsTicketItem &item) const
    {
        const int line = qMax(QFontMetrics(_badgeFont).height(), QFontMetrics(_nameFont).height()) + 2;
        return line + (item.notes.isEmpty() ? 0 : QFontMetrics(_notesFont).height());
    }

    QList<KdsTicketItem> _items;
    QColor _accent;
    int _contentHeight = 0;
    int _offset = 0;
    QFont _badgeFont;
    QFont _nameFont;
    QFont _notesFont;
};

KdsTicket::KdsTicket(const KdsTicketView &view, std::function<void()> onStep, QWidget *parent)
    : QFrame(parent), _titleFont(pixelFont(font(), 16, 800)), _chipFont(pixelFont(font(), 11, 800)),
      _bandFont(pixelFont(font(), 12, 700)), _items(new KdsItemList(this)), _button(new QPushButton(this)),
      _spinner(new Spinner(Qt::white, kSpinnerSize, _button))
{
    setObjectName(QStringLiteral("kdsTicket"));
    _button->setObjectName(QStringLiteral("kdsStep"));
    AppTheme::markFilled(_button);
    _button->setFixedHeight(kButtonHeight);
    _spinner->hide();
    // The click goes through the member, so setView can swap the callback without reconnecting; an
    // empty one makes the click do nothing.
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_onStep)
            _onStep();
    });

    // The band is painted above the items: labels would be most of a ticket's widgets.
    auto *body = new QVBoxLayout(this);
    // The layout knows nothing of the painted band; the top margin of 54 px keeps the items below
    // its 44.
    body->setContentsMargins(kBorder + 12, kBandHeight + 10, kBorder + 12, 12);
    body->setSpacing(10);
    body->addWidget(_items, 1);
    body->addWidget(_button);

    setView(view, std::move(onStep));
}

void KdsTicket::setView(const KdsTicketView &view, std::function<void()> onStep)
{
    // An invalid accent in the held view marks the first call, in which the clock icon and the
    // button's colour property must be made whatever the new view holds.
    const bool fresh = !_view.accent.isValid();
    const bool accentChanged = fresh || view.accent != _view.accent;
    const bool bandChanged = accentChanged || view.title != _view.title || view.chip != _view.chip ||
                             view.typeText != _view.typeText || view.waitText != _view.waitText;
    _onStep = std::move(onStep);
    _items->setItems(view.items, view.accent);
    if (accentChanged) {
        _clock = appIconPixmap(AppIcon::Clock, view.accent, 14, devicePixelRatioF());
        // The page's style sheet colours the button by this property: one sheet for all tickets.
        _button->setProperty("kdsAccent", QColor(view.accent).name().mid(1));
        // Qt does not look at style sheet selectors again when a property changes, so the button
        // has to be polished anew to take the new colour. A fresh ticket is left to its first
        // polish.
        if (!fresh) {
            _button->style()->unpolish(_button);
            _button->style()->polish(_button);
        }
    }
    if (bandChanged) {
        // Painted text is invisible to a screen reader, so the band's texts are joined into the
        // accessible name. The filter drops blank parts, so a ticket without a chip gets no
        // doubled separator.
        setAccessibleName(QStringList{view.title, view.chip.value_or(QString()), view.typeText, view.waitText}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QStringLiteral(" · ")));
        update();
    }
    _button->setAccessibleName(view.buttonLabel); // also while a spinner stands in for the text
    // Stored only after the comparisons above, which need the old view, and before setBusy, which
    // takes the label and canStep from the new one. Passing the present busy state on keeps a
    // running step's spinner through a data update.
    _view = view;
    setBusy(_busy);
}

void KdsTicket::setBusy(bool busy)
{
    _busy = busy;
    _button->setEnabled(!busy && _view.canStep);
    _button->setText(busy ? QString() : _view.buttonLabel);
    _spinner->setVisible(busy);
    // The spinner is in no layout and is centred by hand from the button's present size: in a
    // button of 200×44 it goes to 91, 13.
    if (busy)
        _spinner->move((_button->width() - kSpinnerSize) / 2, (_button->height() - kSpinnerSize) / 2);
}

void KdsTicket::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so an inset of half the border keeps the full 2 px stroke
    // inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0);
    p.setPen(QPen(_view.accent, kBorder));
    p.setBrush(Qt::white);
    p.drawRoundedRect(outer, kRadius, kRadius);

    // The band: top corners rounded inside the border, a straight lower edge.
    const QRectF inner = QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, 0);
    QColor tint = _view.accent;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    // The tint is drawn 56 px high but clipped after 42, so its lower rounded corners fall outside
    // the clip and the edge comes out straight.
    p.setClipRect(QRectF(inner.left(), inner.top(), inner.width(), kBandHeight - kBorder));
    p.drawRoundedRect(QRectF(inner.left(), inner.top(), inner.width(), kBandHeight + kBandRadius), kBandRadius,
                      kBandRadius);
    p.setClipping(false);
    paintBand(p);
}

void KdsTicket::paintBand(QPainter &p) const
{
    const QRect band(kBorder + 12, kBorder, width() - 2 * (kBorder + 12), kBandHeight - kBorder);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Offsets run from the reading start of the band; a right-to-left ticket mirrors them.
    const auto at = [&](int offset, int w) {
        // In a ticket 300 px wide the band runs from 14 up to 286. A box at offset 0 and 60 px
        // wide starts at 14 from left to right and at 286 - 60 = 226 from right to left.
        return QRect(rtl ? band.right() + 1 - offset - w : band.left() + offset, band.top(), w, band.height());
    };
    const QFontMetrics titleMetrics(_titleFont), chipMetrics(_chipFont), bandMetrics(_bandFont);
    // Whole pixels round fractional advances down: one more keeps a text that fits from being elided.
    const auto advance = [](const QFontMetrics &metrics, const QString &text) {
        return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 1;
    };
    const auto fitted = [](const QFontMetrics &metrics, const QString &text, int width) {
        // The strict comparison goes with the pixel added by advance: a text of 50 px given 51 is
        // kept whole, and only a squeezed one is elided.
        return metrics.horizontalAdvance(text) < width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    };
    const int clockSize = 14;
    const int waitWidth = advance(bandMetrics, _view.waitText);
    const int endWidth = kBandGap + clockSize + kBandGap + waitWidth;
    // The title may take all that the clock and waiting time leave; these two are never shortened
    // for it.
    const int titleWidth = qMin(advance(titleMetrics, _view.title), band.width() - endWidth);
    const QString chip = _view.chip.value_or(QString());
    // What does not fit gives way: first the order type, then the branch.
    int room = band.width() - titleWidth - endWidth;
    // Take a band of 272 px, a waiting time of 40 and a title of 100: the end group needs 66,
    // which leaves 106. A chip of 62 fits and takes 68 with its gap. Of the remaining 38, a type
    // text of 60 gets 32 and is elided.
    const int chipWidth = chip.isEmpty() ? 0 : qMax(0, qMin(advance(chipMetrics, chip) + 12, room - kBandGap));
    room -= chipWidth ? chipWidth + kBandGap : 0;
    const int typeWidth = qMax(0, qMin(advance(bandMetrics, _view.typeText), room - kBandGap));
    const Qt::Alignment lead = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Each text in the direction of its own first letter, as a label shows it: "#INV-7" stays as written.
    const auto draw = [&p](const QRect &rect, Qt::Alignment alignment, const QString &text) {
        p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(rect, alignment, text);
    };

    p.setFont(_titleFont);
    p.setPen(QColor(kDarkText));
    draw(at(0, titleWidth), lead, fitted(titleMetrics, _view.title, titleWidth));
    // 12 px are the chip's own padding, 6 on each side; at that width or less no letter would fit,
    // so the chip is not drawn.
    if (chipWidth > 12) {
        QRect chipRect = at(titleWidth + kBandGap, chipWidth);
        chipRect.setHeight(chipMetrics.height() + 2);
        chipRect.moveTop(band.top() + (band.height() - chipRect.height()) / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFE2E8F0));
        p.drawRect(chipRect);
        p.setFont(_chipFont);
        p.setPen(QColor(0xFF334155));
        draw(chipRect, Qt::AlignCenter, fitted(chipMetrics, chip, chipWidth - 12));
    }
    p.setFont(_bandFont);
    p.setPen(_view.accent);
    // In the same example the end group starts at 206, so the clock stands at 212 and the waiting
    // time at 232. The type text is set flush against the group and runs from 174 to 206, a gap of
    // 6 px after the chip's end at 168.
    const int endStart = band.width() - endWidth;
    draw(at(band.width() - waitWidth, waitWidth), lead, _view.waitText);
    const QRect clock = at(endStart + kBandGap, clockSize);
    p.drawPixmap(clock.left(), clock.top() + (clock.height() - clockSize) / 2, _clock);
    if (typeWidth > 0)
        draw(at(endStart - typeWidth, typeWidth), lead, fitted(bandMetrics, _view.typeText, typeWidth));
}

} // namespace tamrik
