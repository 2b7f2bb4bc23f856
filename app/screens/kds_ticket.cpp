#include "screens/kds_ticket.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "screens/pos_colors.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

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

// The items drawn in one widget: a ticket grid of a hundred orders would otherwise need thousands of labels.
class ItemList : public QWidget
{
public:
    ItemList(const QList<KdsTicketItem> &items, QColor accent, QWidget *parent)
        : QWidget(parent), _items(items), _accent(accent), _badgeFont(pixelFont(font(), 13, 800)),
          _nameFont(pixelFont(font(), 14, 600)), _notesFont(pixelFont(font(), 12, 400, true))
    {
        setObjectName(QStringLiteral("kdsItems"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        int height = 0;
        for (const KdsTicketItem &item : _items)
            height += itemHeight(item) + kItemGap;
        return {100, qMax(0, height - kItemGap)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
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
    QFont _badgeFont;
    QFont _nameFont;
    QFont _notesFont;
};

} // namespace

KdsTicket::KdsTicket(const KdsTicketView &view, std::function<void()> onStep, QWidget *parent)
    : QFrame(parent), _view(view), _button(new QPushButton(view.buttonLabel, this)),
      _spinner(new Spinner(Qt::white, kSpinnerSize, _button))
{
    setObjectName(QStringLiteral("kdsTicket"));
    const QFont base = font();
    const QFont bandFont = pixelFont(base, 12, 700);

    auto *band = new QHBoxLayout;
    band->setContentsMargins(12, 0, 12, 0);
    band->setSpacing(6);
    auto *title = colouredLabel(view.title, QColor(kDarkText), pixelFont(base, 16, 800), this);
    title->setObjectName(QStringLiteral("kdsTitle"));
    band->addWidget(title);
    if (view.chip) {
        auto *chip = colouredLabel(*view.chip, QColor(0xFF334155), pixelFont(base, 11, 800), this);
        chip->setObjectName(QStringLiteral("kdsBranch"));
        chip->setAutoFillBackground(true);
        QPalette palette = chip->palette();
        palette.setColor(QPalette::Window, QColor(0xFFE2E8F0));
        chip->setPalette(palette);
        chip->setContentsMargins(6, 1, 6, 1);
        band->addWidget(chip);
    }
    band->addStretch(1);
    auto *type = colouredLabel(view.typeText, view.accent, bandFont, this);
    type->setObjectName(QStringLiteral("kdsType"));
    band->addWidget(type);
    auto *clock = new QLabel(this);
    clock->setPixmap(appIconPixmap(AppIcon::Clock, view.accent, 14, devicePixelRatioF()));
    band->addWidget(clock);
    auto *wait = colouredLabel(view.waitText, view.accent, bandFont, this);
    wait->setObjectName(QStringLiteral("kdsWait"));
    band->addWidget(wait);

    auto *items = new ItemList(view.items, view.accent, this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("kdsItemScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(items);
    items->setAutoFillBackground(false);

    _button->setObjectName(QStringLiteral("kdsStep"));
    AppTheme::markFilled(_button);
    _button->setFixedHeight(kButtonHeight);
    _button->setEnabled(view.canStep);
    _button->setAccessibleName(view.buttonLabel); // also while a spinner stands in for the text
    // The page's style sheet colours the button by this property: one sheet for all tickets.
    _button->setProperty("kdsAccent", QColor(view.accent).name().mid(1));
    _spinner->hide();
    connect(_button, &QPushButton::clicked, this, [onStep = std::move(onStep)] { onStep(); });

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
    body->addWidget(scroll, 1);
    body->addWidget(_button);
    column->addLayout(body, 1);
}

void KdsTicket::setBusy(bool busy)
{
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
