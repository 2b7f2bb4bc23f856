#include "screens/kds_ticket.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "screens/pos_colors.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tamrik {

namespace {

constexpr int kBorder = 2;
constexpr int kRadius = 14;
constexpr int kBandRadius = 12;
constexpr int kBandHeight = 44;
constexpr int kButtonHeight = 44;
constexpr int kSpinnerSize = 18;
constexpr int kItemGap = 8;

QFont pixelFont(const QFont &base, int px, int weight, bool italic = false)
{
    QFont font = base;
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

QLabel *colouredLabel(const QString &text, const QColor &color, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setFont(font);
    return label;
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
        if (items == _items && accent == _accent)
            return;
        _items = items;
        _accent = accent;
        _contentHeight = 0;
        for (const KdsTicketItem &item : _items)
            _contentHeight += itemHeight(item) + kItemGap;
        _contentHeight = qMax(0, _contentHeight - kItemGap);
        _offset = qMin(_offset, qMax(0, _contentHeight - height()));
        update();
    }

protected:
    // Scrolls by the wheel within the ticket; a scroll area per ticket would cost most of a grid rebuild.
    void wheelEvent(QWheelEvent *event) override
    {
        const int limit = qMax(0, _contentHeight - height());
        const int next = qBound(0, _offset - event->angleDelta().y() / 4, limit);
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
            if (rtl)
                badgeRect.moveRight(width() - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(badgeRect, 6, 6);
            p.setPen(_accent);
            p.setFont(_badgeFont);
            p.drawText(badgeRect, Qt::AlignCenter, badge);

            const int textStart = badgeWidth + 8;
            const int textWidth = qMax(0, width() - textStart);
            QRect nameRect(rtl ? 0 : textStart, y, textWidth, badgeHeight);
            p.setPen(QColor(kDarkText));
            p.setFont(_nameFont);
            const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(nameRect, side, nameMetrics.elidedText(item.name, Qt::ElideRight, textWidth));
            y += badgeHeight;
            if (!item.notes.isEmpty()) {
                QRect notesRect(rtl ? 0 : textStart, y, textWidth, notesMetrics.height());
                p.setPen(QColor(kWarningAmber));
                p.setFont(_notesFont);
                p.drawText(notesRect, side, notesMetrics.elidedText(item.notes, Qt::ElideRight, textWidth));
                y += notesMetrics.height();
            }
            y += kItemGap;
        }
    }

private:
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
    : QFrame(parent), _button(new QPushButton(this)), _spinner(new Spinner(Qt::white, kSpinnerSize, _button))
{
    setObjectName(QStringLiteral("kdsTicket"));
    const QFont base = font();
    const QFont bandFont = pixelFont(base, 12, 700);

    auto *band = new QHBoxLayout;
    band->setContentsMargins(12, 0, 12, 0);
    band->setSpacing(6);
    _title = colouredLabel(QString(), QColor(kDarkText), pixelFont(base, 16, 800), this);
    _title->setObjectName(QStringLiteral("kdsTitle"));
    band->addWidget(_title);
    _chip = colouredLabel(QString(), QColor(0xFF334155), pixelFont(base, 11, 800), this);
    _chip->setObjectName(QStringLiteral("kdsBranch"));
    _chip->setAutoFillBackground(true);
    QPalette chipPalette = _chip->palette();
    chipPalette.setColor(QPalette::Window, QColor(0xFFE2E8F0));
    _chip->setPalette(chipPalette);
    _chip->setContentsMargins(6, 1, 6, 1);
    _chip->hide();
    band->addWidget(_chip);
    band->addStretch(1);
    _type = colouredLabel(QString(), QColor(), bandFont, this);
    _type->setObjectName(QStringLiteral("kdsType"));
    band->addWidget(_type);
    _clock = new QLabel(this);
    band->addWidget(_clock);
    _wait = colouredLabel(QString(), QColor(), bandFont, this);
    _wait->setObjectName(QStringLiteral("kdsWait"));
    band->addWidget(_wait);

    _items = new KdsItemList(this);

    _button->setObjectName(QStringLiteral("kdsStep"));
    AppTheme::markFilled(_button);
    _button->setFixedHeight(kButtonHeight);
    _spinner->hide();
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_onStep)
            _onStep();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kBorder, kBorder, kBorder, 12);
    column->setSpacing(10);
    auto *bandBox = new QWidget(this);
    bandBox->setFixedHeight(kBandHeight - kBorder);
    bandBox->setLayout(band);
    column->addWidget(bandBox);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(10);
    body->addWidget(_items, 1);
    body->addWidget(_button);
    column->addLayout(body, 1);

    setView(view, std::move(onStep));
}

void KdsTicket::setView(const KdsTicketView &view, std::function<void()> onStep)
{
    const bool fresh = !_accent.isValid();
    const bool accentChanged = fresh || view.accent != _accent;
    _onStep = std::move(onStep);
    _title->setText(view.title);
    _chip->setText(view.chip.value_or(QString()));
    _chip->setVisible(view.chip.has_value());
    _type->setText(view.typeText);
    _wait->setText(view.waitText);
    _items->setItems(view.items, view.accent);
    if (accentChanged) {
        for (QLabel *label : {_type, _wait}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, view.accent);
            label->setPalette(palette);
        }
        _clock->setPixmap(appIconPixmap(AppIcon::Clock, view.accent, 14, devicePixelRatioF()));
        // The page's style sheet colours the button by this property: one sheet for all tickets.
        _button->setProperty("kdsAccent", QColor(view.accent).name().mid(1));
        if (!fresh) {
            _button->style()->unpolish(_button);
            _button->style()->polish(_button);
        }
        _accent = view.accent;
        update();
    }
    _button->setAccessibleName(view.buttonLabel); // also while a spinner stands in for the text
    _view = view;
    setBusy(_busy);
}

void KdsTicket::setBusy(bool busy)
{
    _busy = busy;
    _button->setEnabled(!busy && _view.canStep);
    _button->setText(busy ? QString() : _view.buttonLabel);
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
    p.setClipRect(QRectF(inner.left(), inner.top(), inner.width(), kBandHeight - kBorder));
    p.drawRoundedRect(QRectF(inner.left(), inner.top(), inner.width(), kBandHeight + kBandRadius), kBandRadius,
                      kBandRadius);
}

} // namespace tamrik
