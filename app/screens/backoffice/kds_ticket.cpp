#include "screens/backoffice/kds_ticket.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "core/screen_text.h"
#include "screens/cashier/pos_colors.h"
#include "theme/app_theme.h"

#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace tamrik {

namespace {

constexpr int kBorder = 2;
constexpr int kRadius = 14;
constexpr int kBandRadius = 12;
constexpr int kBandHeight = 44;
constexpr int kButtonHeight = 44;
constexpr int kSpinnerSize = 18;
constexpr int kItemGap = 8;
constexpr int kBadgePadding = 12;
constexpr int kBandGap = 6;
constexpr int kBandLineHeight = 28; // each line of a two-line band
constexpr int kClockSize = 14;
constexpr int kItemsBarWidth = 8;
constexpr int kItemsBarGap = 6;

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
// Items that do not fit scroll, by the wheel or by a scroll bar at the far edge that shows only then; a
// scroll area per ticket would cost most of a grid rebuild.
class KdsItemList : public QWidget
{
public:
    explicit KdsItemList(QWidget *parent)
        : QWidget(parent), _badgeFont(pixelFont(font(), 13, 800)), _nameFont(pixelFont(font(), 14, 600)),
          _notesFont(pixelFont(font(), 12, 400, true)),
          _lineHeight(qMax(QFontMetrics(_badgeFont).height(), QFontMetrics(_nameFont).height()) + 2)
    {
        setObjectName(QStringLiteral("kdsItems"));
    }

    void setItems(const QList<KdsTicketItem> &items, QColor accent)
    {
        if (items == _items && accent == _accent)
            return;
        _items = items;
        _accent = accent;
        _metrics = QList<ItemMetrics>(items.size());
        // A ticket not shown yet has no size worth wrapping the notes at: it is measured as it shows.
        if (isVisible())
            measure();
        else
            _stale = true;
        update();
    }

protected:
    void resizeEvent(QResizeEvent *) override { measure(); }
    void showEvent(QShowEvent *) override
    {
        if (_stale)
            measure();
    }

    void wheelEvent(QWheelEvent *event) override
    {
        const int next = qBound(0, _offset - event->angleDelta().y() / 4, scrollLimit());
        if (next == _offset) {
            event->ignore();
            return;
        }
        scrollTo(next);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect area = itemArea();
        p.setClipRect(area);
        p.translate(0, -_offset);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QFontMetrics badgeMetrics(_badgeFont);
        const QFontMetrics nameMetrics(_nameFont);
        QColor fill = _accent;
        fill.setAlphaF(0.15);
        int y = 0;
        for (qsizetype i = 0; i < _items.size(); ++i) {
            const KdsTicketItem &item = _items[i];
            const QString badge = badgeText(item);
            const int badgeWidth = badgeMetrics.horizontalAdvance(badge) + kBadgePadding;
            const int badgeHeight = lineHeight();
            QRect badgeRect(area.left(), y, badgeWidth, badgeHeight);
            if (rtl)
                badgeRect.moveRight(area.right());
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(badgeRect, 6, 6);
            p.setPen(_accent);
            p.setFont(_badgeFont);
            p.drawText(badgeRect, Qt::AlignCenter, badge);

            const int start = textStart(i);
            const int textWidth = qMax(0, area.width() - start);
            QRect nameRect(rtl ? area.left() : area.left() + start, y, textWidth, badgeHeight);
            p.setPen(QColor(kDarkText));
            p.setFont(_nameFont);
            // Absolute: the painter would mirror a plain alignment again in a right-to-left application.
            const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
            p.drawText(nameRect, side | Qt::AlignVCenter,
                       nameMetrics.elidedText(screenText(item.name), Qt::ElideRight, textWidth));
            y += badgeHeight;
            if (!item.notes.isEmpty()) {
                // Notes are never cut: the kitchen reads every word ("no sugar" is often the last one).
                const int height = notesHeight(i, area.width());
                p.setPen(QColor(kWarningAmber));
                p.setFont(_notesFont);
                p.drawText(QRect(nameRect.left(), y, textWidth, height), side | Qt::AlignTop | Qt::TextWordWrap,
                           screenText(item.notes));
                y += height;
            }
            y += kItemGap;
        }
    }

private:
    QString badgeText(const KdsTicketItem &item) const { return item.quantity + QChar(0x00D7); }
    int textStart(qsizetype index) const
    {
        ItemMetrics &kept = _metrics[index];
        if (kept.textStart < 0)
            kept.textStart =
                QFontMetrics(_badgeFont).horizontalAdvance(badgeText(_items.at(index))) + kBadgePadding + 8;
        return kept.textStart;
    }
    int lineHeight() const { return _lineHeight; }
    // The height of the notes of item index wrapped to the room beside the badge, in an item area areaWidth
    // wide.
    int notesHeight(qsizetype index, int areaWidth) const
    {
        ItemMetrics &kept = _metrics[index];
        const int textWidth = qMax(1, areaWidth - textStart(index));
        const QFontMetrics metrics(_notesFont);
        const QString notes = screenText(_items.at(index).notes);
        if (!kept.notes.isValid())
            kept.notes = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, notes).size();
        // Notes that fit keep their own lines at any width at least that wide.
        if (kept.notes.width() <= textWidth)
            return kept.notes.height();
        if (kept.wrapped.first != textWidth)
            kept.wrapped = {textWidth,
                            metrics.boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, notes).height()};
        return kept.wrapped.second;
    }
    int contentHeight(int areaWidth) const
    {
        int height = 0;
        for (qsizetype i = 0; i < _items.size(); ++i)
            height += lineHeight() + (_items[i].notes.isEmpty() ? 0 : notesHeight(i, areaWidth)) + kItemGap;
        return qMax(0, height - kItemGap);
    }
    bool scrolls() const { return _bar && !_bar->isHidden(); }
    // Where the items are drawn: beside the scroll bar while it shows, which stands at the far edge.
    QRect itemArea() const
    {
        if (!scrolls())
            return rect();
        const int room = kItemsBarWidth + kItemsBarGap;
        return layoutDirection() == Qt::RightToLeft ? rect().adjusted(room, 0, 0, 0) : rect().adjusted(0, 0, -room, 0);
    }
    int scrollLimit() const { return qMax(0, _contentHeight - height()); }
    void scrollTo(int offset)
    {
        _offset = offset;
        if (_bar)
            _bar->setValue(offset);
        update();
    }
    void measure()
    {
        _stale = false;
        // Beside a bar the notes wrap in less room and the items grow: measured at the width they get.
        _contentHeight = contentHeight(width());
        const bool overflows =
            _contentHeight > height() && contentHeight(width() - kItemsBarWidth - kItemsBarGap) > height();
        if (overflows) {
            _contentHeight = contentHeight(width() - kItemsBarWidth - kItemsBarGap);
            if (!_bar) {
                _bar = new QScrollBar(Qt::Vertical, this);
                _bar->setObjectName(QStringLiteral("kdsItemsBar"));
                connect(_bar, &QScrollBar::valueChanged, this, [this](int value) {
                    if (value != _offset)
                        scrollTo(value);
                });
            }
            _bar->setGeometry(QStyle::visualRect(layoutDirection(), rect(),
                                                 QRect(width() - kItemsBarWidth, 0, kItemsBarWidth, height())));
            _bar->setPageStep(height());
            _bar->setSingleStep(lineHeight());
            _bar->setRange(0, scrollLimit());
            _bar->show();
        } else if (_bar) {
            _bar->hide();
        }
        _offset = qMin(_offset, scrollLimit());
        if (_bar)
            _bar->setValue(_offset);
    }

    // What one item's layout asks for again at every width, kept: shaping a text is most of the cost of a
    // list, and a grid of thousands of tickets measures each at two or three widths as it settles.
    struct ItemMetrics {
        int textStart = -1;                 // the badge and the gap before the name and the notes
        QSize notes;                        // the notes on the lines of their own breaks
        std::pair<int, int> wrapped{-1, 0}; // the last width they were wrapped at, and their height there
    };

    QList<KdsTicketItem> _items;
    mutable QList<ItemMetrics> _metrics; // one per item
    bool _stale = false;                 // items changed while hidden
    QColor _accent;
    int _contentHeight = 0;
    int _offset = 0;
    QFont _badgeFont;
    QFont _nameFont;
    QFont _notesFont;
    int _lineHeight;
    QScrollBar *_bar = nullptr; // made the first time the items do not fit
};

KdsTicket::KdsTicket(const KdsTicketView &view, std::function<void()> onStep, QWidget *parent)
    : QFrame(parent), _titleFont(pixelFont(font(), 16, 800)), _chipFont(pixelFont(font(), 11, 800)),
      _bandFont(pixelFont(font(), 12, 700)), _items(new KdsItemList(this)), _button(new QPushButton(this))
{
    setObjectName(QStringLiteral("kdsTicket"));
    _button->setObjectName(QStringLiteral("kdsStep"));
    AppTheme::markFilled(_button);
    _button->setFixedHeight(kButtonHeight);
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_onStep)
            _onStep();
    });

    // The band is painted above the items: labels would be most of a ticket's widgets.
    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(kBorder + 12, kBandHeight + 10, kBorder + 12, 12);
    body->setSpacing(10);
    body->addWidget(_items, 1);
    body->addWidget(_button);

    setView(view, std::move(onStep));
}

QString KdsTicket::styleSheet()
{
    // The items' bar: slim, without arrows, a faint track and a grey handle.
    return QStringLiteral("QScrollBar#kdsItemsBar:vertical { background: %1; width: %3px; border: none; "
                          "border-radius: %4px; margin: 0; }"
                          "QScrollBar#kdsItemsBar::handle:vertical { background: %2; border-radius: %4px; "
                          "min-height: 24px; margin: 0; }"
                          "QScrollBar#kdsItemsBar::add-line:vertical, QScrollBar#kdsItemsBar::sub-line:vertical "
                          "{ height: 0; border: none; }"
                          "QScrollBar#kdsItemsBar::add-page:vertical, QScrollBar#kdsItemsBar::sub-page:vertical "
                          "{ background: none; }")
        .arg(cssColor(kSecondaryGrey, 0.10), cssColor(kSecondaryGrey, 0.55), QString::number(kItemsBarWidth),
             QString::number(kItemsBarWidth / 2));
}

void KdsTicket::setView(const KdsTicketView &view, std::function<void()> onStep)
{
    const bool fresh = !_view.accent.isValid();
    const bool accentChanged = fresh || view.accent != _view.accent;
    const bool bandChanged = accentChanged || view.title != _view.title || view.chip != _view.chip ||
                             view.typeText != _view.typeText || view.waitText != _view.waitText;
    _onStep = std::move(onStep);
    _items->setItems(view.items, view.accent);
    if (accentChanged) {
        _clock = appIconPixmap(AppIcon::Clock, view.accent, kClockSize, devicePixelRatioF());
        // The page's style sheet colours the button by this property: one sheet for all tickets.
        _button->setProperty("kdsAccent", QColor(view.accent).name().mid(1));
        if (!fresh) {
            _button->style()->unpolish(_button);
            _button->style()->polish(_button);
        }
    }
    _view = view;
    if (bandChanged) {
        _measuredWidth = -1;
        followBand();
        setAccessibleName(QStringList{view.title, view.chip.value_or(QString()), view.typeText, view.waitText}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QStringLiteral(" · ")));
        update();
    }
    _button->setAccessibleName(view.buttonLabel); // also while a spinner stands in for the text
    setBusy(_busy);
}

void KdsTicket::setBusy(bool busy)
{
    _busy = busy;
    _button->setEnabled(!busy && _view.canStep);
    _button->setText(busy ? QString() : _view.buttonLabel);
    // Made the first time the ticket is busy: a grid of thousands of tickets rarely has more than a few.
    if (busy && !_spinner)
        _spinner = new Spinner(Qt::white, kSpinnerSize, _button);
    if (!_spinner)
        return;
    _spinner->setVisible(busy);
    if (busy)
        _spinner->move((_button->width() - kSpinnerSize) / 2, (_button->height() - kSpinnerSize) / 2);
}

void KdsTicket::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
    const int band = bandHeight();
    p.setClipRect(QRectF(inner.left(), inner.top(), inner.width(), band - kBorder));
    p.drawRoundedRect(QRectF(inner.left(), inner.top(), inner.width(), band + kBandRadius), kBandRadius, kBandRadius);
    p.setClipping(false);
    paintBand(p);
}

KdsTicket::BandLayout KdsTicket::bandLayout() const
{
    const int width = this->width() - 2 * (kBorder + 12);
    const QFontMetrics titleMetrics(_titleFont), chipMetrics(_chipFont), bandMetrics(_bandFont);
    // Whole pixels round fractional advances down: one more keeps a text that fits from being elided.
    const auto advance = [](const QFontMetrics &metrics, const QString &text) {
        return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 1;
    };
    BandLayout out;
    out.endWidth = kBandGap + kClockSize + kBandGap + advance(bandMetrics, _view.waitText);
    out.titleWidth = qMax(0, qMin(advance(titleMetrics, _view.title), width - out.endWidth));
    const QString chip = _view.chip.value_or(QString());
    const int chip0 = chip.isEmpty() ? 0 : advance(chipMetrics, chip) + 12;
    const int type0 = advance(bandMetrics, _view.typeText);
    const int beside = out.titleWidth + kBandGap + type0 + out.endWidth;
    out.chipWidth = chip0;
    out.typeWidth = type0;
    if (beside + (chip0 ? chip0 + kBandGap : 0) <= width)
        return out; // everything on one line, whole
    // The kitchen needs the order type and the table more than the branch: the branch moves to a second line
    // first, then the type when even alone it does not fit beside the number; only the branch is shortened.
    out.lines = 2;
    if (beside <= width) {
        out.chipLine = 1;
        out.chipWidth = qMin(chip0, width);
        return out;
    }
    out.chipLine = 1;
    out.typeLine = 1;
    out.typeWidth = qMin(type0, width);
    out.chipWidth = qMax(0, qMin(chip0, width - out.typeWidth - kBandGap));
    return out;
}

int KdsTicket::ownBandLines() const
{
    if (!testAttribute(Qt::WA_Resized))
        return 0;
    if (_measuredWidth != width()) {
        _ownLines = bandLayout().lines;
        _measuredWidth = width();
    }
    return _ownLines;
}

int KdsTicket::bandHeight() const
{
    return _bandLines == 1 ? kBandHeight : kBorder + 2 * kBandLineHeight + kBandGap;
}

void KdsTicket::fitBand(int lines)
{
    _bandLines = lines;
    const int height = bandHeight();
    QMargins margins = layout()->contentsMargins();
    if (margins.top() == height + 10)
        return;
    margins.setTop(height + 10);
    layout()->setContentsMargins(margins);
    update();
}

void KdsTicket::shareBands(QWidget *parent)
{
    const QList<KdsTicket *> tickets = parent->findChildren<KdsTicket *>(Qt::FindDirectChildrenOnly);
    int lines = 1;
    for (const KdsTicket *ticket : tickets)
        if (!ticket->isHidden())
            lines = qMax(lines, ticket->ownBandLines());
    for (KdsTicket *ticket : tickets)
        ticket->fitBand(lines);
}

void KdsTicket::followBand()
{
    // Each ticket of a grid measuring all its neighbours as the grid resizes them one after the other
    // would cost the square of the tickets.
    if (!parentWidget())
        fitBand(qMax(1, ownBandLines()));
}

void KdsTicket::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    followBand();
}

void KdsTicket::paintBand(QPainter &p) const
{
    const BandLayout layout = bandLayout();
    const int left = kBorder + 12;
    const int width = this->width() - 2 * left;
    const auto lineRect = [&](int line) {
        if (_bandLines == 1)
            return QRect(left, kBorder, width, kBandHeight - kBorder);
        return QRect(left, kBorder + kBandGap / 2 + line * kBandLineHeight, width, kBandLineHeight);
    };
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Offsets run from the reading start of a line; a right-to-left ticket mirrors them.
    const auto at = [&](int line, int offset, int w) {
        const QRect r = lineRect(line);
        return QRect(rtl ? r.right() + 1 - offset - w : r.left() + offset, r.top(), w, r.height());
    };
    const QFontMetrics titleMetrics(_titleFont), chipMetrics(_chipFont), bandMetrics(_bandFont);
    const auto fitted = [](const QFontMetrics &metrics, const QString &text, int width) {
        return metrics.horizontalAdvance(text) < width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    };
    const Qt::Alignment lead = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Each text in the direction of its own first letter, as a label shows it: "#INV-7" stays as written.
    const auto draw = [&p](const QRect &rect, Qt::Alignment alignment, const QString &text) {
        p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(rect, alignment, text);
    };

    p.setFont(_titleFont);
    p.setPen(QColor(kDarkText));
    draw(at(0, 0, layout.titleWidth), lead, fitted(titleMetrics, _view.title, layout.titleWidth));
    const QString chip = _view.chip.value_or(QString());
    if (!chip.isEmpty() && layout.chipWidth > 24) {
        QRect chipRect = at(layout.chipLine, layout.chipLine == 0 ? layout.titleWidth + kBandGap : 0, layout.chipWidth);
        const QRect line = lineRect(layout.chipLine);
        chipRect.setHeight(chipMetrics.height() + 2);
        chipRect.moveTop(line.top() + (line.height() - chipRect.height()) / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFE2E8F0));
        p.drawRect(chipRect);
        p.setFont(_chipFont);
        p.setPen(QColor(0xFF334155));
        draw(chipRect, Qt::AlignCenter, fitted(chipMetrics, chip, layout.chipWidth - 12));
    }
    p.setFont(_bandFont);
    p.setPen(_view.accent);
    const int waitWidth = layout.endWidth - 2 * kBandGap - kClockSize;
    const int endStart = width - layout.endWidth;
    draw(at(0, width - waitWidth, waitWidth), lead, _view.waitText);
    const QRect clock = at(0, endStart + kBandGap, kClockSize);
    p.drawPixmap(clock.left(), clock.top() + (clock.height() - kClockSize) / 2, _clock);
    if (layout.typeWidth > 0) {
        const int typeEnd = layout.typeLine == 0 ? endStart : width;
        draw(at(layout.typeLine, typeEnd - layout.typeWidth, layout.typeWidth), lead,
             fitted(bandMetrics, _view.typeText, layout.typeWidth));
    }
}

} // namespace tamrik
