#include "components/product_card.h"

#include "components/product_thumb.h"
#include "core/money.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringBuilder>
#include <QStyle>

namespace tamrik {

namespace {

constexpr double kSoldOutOpacity = 0.55;
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr qreal kRadius = 12;
const QColor kPictureFill{0xFF, 0xF7, 0xED};

} // namespace

ProductCard::ProductCard(const ProductImageFetch &fetch, QWidget *parent)
    : QWidget(parent), _thumb(new ProductThumb(fetch, this))
{
    setCursor(Qt::PointingHandCursor);
    // The grid paints the card: the widget itself draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    connect(_thumb, &ProductThumb::pictureChanged, this, &ProductCard::lookChanged);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    contextChanged();
    _badge = new QLabel(this);
    _badge->setObjectName(QStringLiteral("outBadge"));
    _badge->setStyleSheet(QStringLiteral("color: #E5E7EB; background: rgba(17,24,39,0.6); border-radius: 8px;"
                                         " padding: 2px 8px; border: none;"));
    auto *fade = new QGraphicsOpacityEffect(_badge);
    fade->setOpacity(kSoldOutOpacity);
    _badge->setGraphicsEffect(fade);
    _badge->hide();
}

void ProductCard::showProduct(const Product &product, bool soldOut, const QString &outText)
{
    setObjectName(QStringLiteral("productCard_") + product.id);
    setProperty("soldOut", soldOut);
    _name = product.name;
    _price = formatMoneyWithCurrency(product.sellingPrice);
    _soldOut = soldOut;
    setAccessibleName(soldOut ? _name + QStringLiteral(", ") + _price + QStringLiteral(", ") + outText
                              : _name + QStringLiteral(", ") + _price);
    _thumb->setProduct(product.id, product.updatedAt, product.hasImage);
    if (soldOut) {
        _badge->setText(outText);
        placeBadge();
    }
    _badge->setVisible(soldOut);
    lookChanged();
}

void ProductCard::contextChanged()
{
    const QWidget *grid = parentWidget();
    _context = QString::number(width()) % u'x' % QString::number(height()) % u'@' %
               QString::number(devicePixelRatioF()) % u' ' % QString::number(int(layoutDirection())) % u' ' %
               QString::number(grid->palette().color(grid->backgroundRole()).rgba(), 16) % u' ' %
               QString::number(palette().color(QPalette::WindowText).rgba(), 16) % u' ' % font().key();
    lookChanged();
}

void ProductCard::lookChanged()
{
    _pictureKey = _context % u'\n' % _thumb->cacheKey() % u'\n' % QString::number(_thumb->picture().cacheKey()) %
                  u'\n' % _name % u'\n' % _price % (_soldOut ? u'\n' : u'\t');
    parentWidget()->update(geometry());
}

QPixmap ProductCard::drawPicture() const
{
    const qreal dpr = devicePixelRatioF();
    const QWidget *grid = parentWidget();
    QPixmap out(size() * dpr);
    out.setDevicePixelRatio(dpr);
    // Opaque over the grid's own background, so the grid copies the picture instead of blending it.
    out.fill(grid->palette().color(grid->backgroundRole()));
    QPixmap faded;
    if (_soldOut) {
        faded = QPixmap(size() * dpr);
        faded.setDevicePixelRatio(dpr);
        faded.fill(Qt::transparent);
    }
    {
        QPainter p(_soldOut ? &faded : &out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
        p.fillPath(frame, AppTheme::kSurface);
        p.setPen(QPen(AppTheme::kLine, 1));
        p.drawPath(frame);

        const QFontMetrics fm(font());
        const int nameHeight = fm.lineSpacing() * 2 + 2;
        const int priceHeight = fm.height();
        const int inner = qMax(0, width() - 2 * kMargin);
        const int pictureHeight = qMax(0, height() - 2 * kMargin - nameHeight - priceHeight - 2 * kGap);
        const QRect picture(kMargin, kMargin, inner, pictureHeight);
        p.fillRect(picture, kPictureFill);
        _thumb->paint(p, picture, dpr);

        // At most two lines, cut with an ellipsis.
        const int lineWidth = qMax(40, width() - 16);
        QString name = _name;
        if (fm.horizontalAdvance(name) > 2 * lineWidth)
            name = fm.elidedText(name, Qt::ElideRight, 2 * lineWidth - fm.averageCharWidth());
        const QRect nameArea(kMargin, picture.bottom() + 1 + kGap, inner, nameHeight);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(nameArea,
                   int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)) | Qt::TextWordWrap,
                   name);
        p.setPen(AppTheme::kPrimary);
        p.drawText(QRect(kMargin, nameArea.bottom() + 1 + kGap, inner, priceHeight),
                   int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), _price);
    }
    if (_soldOut) {
        QPainter p(&out);
        p.setOpacity(kSoldOutOpacity);
        p.drawPixmap(0, 0, faded);
    }
    return out;
}

void ProductCard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (onTap)
        onTap();
}

void ProductCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
    contextChanged();
}

void ProductCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        contextChanged();
        break;
    default:
        break;
    }
}

// Top right in both languages.
void ProductCard::placeBadge()
{
    _badge->adjustSize();
    _badge->move(width() - _badge->width() - 8, 8);
}

} // namespace tamrik
