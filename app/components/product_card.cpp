/*
 * Turns a product into a pixmap for the parent grid to paint, while the widget itself takes the
 * taps and carries the sold-out badge. What the picture depends on is folded into a text key:
 * contextChanged gathers size, direction, colours and font, and keyPicture adds the pixel ratio,
 * thumbnail, name, price and sold-out state. drawPicture renders that same state over a cached
 * blank frame. A new input to the drawing has to enter the key as well, or two different pictures
 * would share one.
 */
#include "components/product_card.h"

#include "components/product_thumb.h"
#include "components/ui_text.h"
#include "core/money.h"
#include "core/screen_text.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStringBuilder>
#include <QStyle>

namespace tamrik {

namespace {

constexpr double kSoldOutOpacity = 0.55;
constexpr int kMargin = 8;
constexpr int kGap = 4;
const QColor kPictureFill{0xFF, 0xF7, 0xED};

} // namespace

ProductCard::ProductCard(const ProductImageFetch &fetch, QWidget *parent)
    : QWidget(parent), _thumb(new ProductThumb(fetch, this))
{
    setCursor(Qt::PointingHandCursor);
    // The grid paints the card: the widget itself draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    connect(_thumb, &ProductThumb::pictureChanged, this, &ProductCard::lookChanged);
    // Needs the parent already set: it reads the grid's palette and asks the grid to repaint.
    contextChanged();
    _badge = new QLabel(this);
    _badge->setObjectName(QStringLiteral("outBadge"));
    _badge->setStyleSheet(QStringLiteral("color: #E5E7EB; background: rgba(17,24,39,0.6); border-radius: 8px;"
                                         " padding: 2px 8px; border: none;"));
    // The badge is a child widget, so the fading in drawPicture doesn't reach it; it gets the same
    // opacity here.
    auto *fade = new QGraphicsOpacityEffect(_badge);
    fade->setOpacity(kSoldOutOpacity);
    _badge->setGraphicsEffect(fade);
    _badge->hide();
}

void ProductCard::showProduct(const Product &product, bool soldOut, const QString &outText)
{
    setObjectName(QStringLiteral("productCard_") + product.id);
    setProperty("soldOut", soldOut);
    _name = screenText(product.name);
    // Formatted in the language of this moment; contextChanged doesn't redo it, so another
    // language takes a new showProduct.
    _price = moneyText(product.sellingPrice, uiIsEnglish(this));
    _soldOut = soldOut;
    setAccessibleName(soldOut ? _name + QStringLiteral(", ") + _price + QStringLiteral(", ") + outText
                              : _name + QStringLiteral(", ") + _price);
    _thumb->setProduct(product.id, product.updatedAt, product.hasImage);
    if (soldOut) {
        _badge->setText(outText);
        placeBadge();
    }
    _badge->setVisible(soldOut);
    keyPicture(); // the grid draws all the cards it has just given products
}

void ProductCard::contextChanged()
{
    const QWidget *grid = parentWidget();
    // The background is the grid's but text colour and font are the card's own, just as
    // drawPicture takes them.
    _context = QString::number(width()) % u'x' % QString::number(height()) % u' ' %
               QString::number(int(layoutDirection())) % u' ' %
               QString::number(grid->palette().color(grid->backgroundRole()).rgba(), 16) % u' ' %
               QString::number(palette().color(QPalette::WindowText).rgba(), 16) % u' ' % font().key();
    lookChanged();
}

void ProductCard::lookChanged()
{
    keyPicture();
    // geometry() is in the grid's coordinates, so just this card's rectangle is repainted.
    parentWidget()->update(geometry());
}

void ProductCard::keyPicture()
{
    // The pixel ratio is read each time: Qt 6.4 sends a widget no event when it changes.
    _pictureKey = _context % u'@' % QString::number(devicePixelRatioF()) % u'\n' % _thumb->cacheKey() % u'\n' %
                  QString::number(_thumb->picture().cacheKey()) % u'\n' % _name % u'\n' % _price %
                  (_soldOut ? u'\n' : u'\t');
}

QFont ProductCard::textFont() const
{
    // Made bold here, not set on the card: the theme's style sheet gives a polished widget its own font.
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QRect ProductCard::pictureBox() const
{
    const QFontMetrics fm(textFont());
    const int nameHeight = fm.lineSpacing() * 2 + 2;
    // The picture gets what the texts leave. A card 200 high with line spacing 20 and font height
    // 19 gives 200 - 16 - 42 - 19 - 8 = 115; a card too small for its texts gives 0, not a
    // negative height.
    const int pictureHeight = qMax(0, height() - 2 * kMargin - nameHeight - fm.height() - 2 * kGap);
    return QRect(kMargin, kMargin, qMax(0, width() - 2 * kMargin), pictureHeight);
}

QPixmap ProductCard::blankPicture(const QColor &background) const
{
    // The frame and the picture box are the same on every card of a size: drawn once, not once per card.
    const qreal dpr = devicePixelRatioF();
    const QRect box = pictureBox();
    // The box height is in the key because it follows the font, which the card's size doesn't
    // tell. The colour includes alpha, so the clear blank of sold-out cards has its own entry.
    const QString key = QStringLiteral("tamrik-card-%1x%2@%3-%4-%5")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(background.rgba(), 0, 16)
                            .arg(box.height());
    QPixmap blank;
    if (QPixmapCache::find(key, &blank))
        return blank;
    blank = QPixmap(size() * dpr);
    blank.setDevicePixelRatio(dpr);
    blank.fill(background);
    QPainter p(&blank);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // A one-pixel pen is centred on its path: half a pixel inwards, the line fills the outermost
    // pixel row instead of being cut at the edge.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
    p.fillPath(frame, AppTheme::kSurface);
    p.setPen(QPen(AppTheme::kLine, 1));
    p.drawPath(frame);
    p.fillRect(box, kPictureFill);
    p.end();
    QPixmapCache::insert(key, blank);
    return blank;
}

QPixmap ProductCard::drawPicture() const
{
    const QWidget *grid = parentWidget();
    // Opaque over the grid's own background, so the grid copies the picture instead of blending it. A
    // sold-out card is drawn clear first and laid over the background faded.
    const QColor background = grid->palette().color(grid->backgroundRole());
    // Painting on this copy detaches it from the cached blank, which stays empty for the next
    // card.
    QPixmap out = blankPicture(_soldOut ? QColor(Qt::transparent) : background);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        const QRect box = pictureBox();
        _thumb->paint(p, box, devicePixelRatioF());

        const QFont bold = textFont();
        p.setFont(bold);
        const QFontMetrics fm(bold);
        // At most two lines, cut with an ellipsis.
        const int lineWidth = qMax(40, width() - 16);
        QString name = _name;
        // On a card 150 wide a line is 134, so a name 300 wide exceeds 268 and is cut to 268 less
        // one average character.
        if (fm.horizontalAdvance(name) > 2 * lineWidth)
            name = fm.elidedText(name, Qt::ElideRight, 2 * lineWidth - fm.averageCharWidth());
        const QRect nameArea(kMargin, box.bottom() + 1 + kGap, box.width(), fm.lineSpacing() * 2 + 2);
        p.setPen(palette().color(QPalette::WindowText));
        // visualAlignment swaps left for right on a right-to-left card and marks the result
        // absolute, so drawText doesn't mirror it again.
        p.drawText(nameArea,
                   int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)) | Qt::TextWordWrap,
                   name);
        p.setPen(AppTheme::kPrimary);
        p.drawText(QRect(kMargin, nameArea.bottom() + 1 + kGap, box.width(), fm.height()),
                   int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), _price);
    }
    if (!_soldOut)
        return out;
    QPixmap faded(out.size());
    faded.setDevicePixelRatio(out.devicePixelRatio());
    faded.fill(background);
    QPainter p(&faded);
    // The finished card is faded as one layer: each opaque pixel becomes 55% card and 45%
    // background, with no frame or fill showing through the text.
    p.setOpacity(kSoldOutOpacity);
    p.drawPixmap(0, 0, out);
    return faded;
}

void ProductCard::mousePressEvent(QMouseEvent *event)
{
    // Acts on the press, not the release, and accepts it even without a handler, so the grid
    // doesn't get it too.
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
    // Measured from the right edge after adjustSize, since the text sets the width: a badge 60
    // wide on a card of 150 starts at 82.
    _badge->move(width() - _badge->width() - 8, 8);
}

} // namespace tamrik
