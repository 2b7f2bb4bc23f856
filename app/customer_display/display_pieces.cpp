/*
 * Paints the small parts the screens are built from and lays a card out in the middle of a screen.
 * The widgets keep their colours or picture and call update() on a change, so painting works from
 * stored state alone. A cross-fade is a temporary child widget that covers its target and deletes
 * itself when its animation ends.
 */
#include "customer_display/display_pieces.h"

#include "core/raster_image.h"
#include "customer_display/display_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tamrik {

DisplayRule::DisplayRule(QSize size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisplayRule::setColor(const QColor &color)
{
    _color = color;
    update();
}

void DisplayRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _color);
}

DisplayCard::DisplayCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DisplayCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(kMaxWidth);
}

void DisplayCard::setColors(const QColor &surface, const QColor &border)
{
    _surface = surface;
    _border = border;
    update();
}

void DisplayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_border, 1));
    painter.setBrush(_surface);
    // A 1-pixel pen is centred on its outline, so the half-pixel inset keeps the whole border
    // inside the widget: at width 440 the outline runs from 0.5 to 439.5 and fills the outer pixel
    // columns.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// All four pointers must be set before the call.
void BrandTexts::show(const DisplaySnapshot &s, const display_view::Palette &p, const QString &title) const
{
    store->setText(title);
    store->setColor(p.title());
    // On the brand theme the panel has the accent colour, so the rule takes the muted panel colour
    // to stay visible.
    rule->setColor(p.isBrand ? p.onPanelMuted : p.accent);
    welcome->setText(s.welcomeMessage);
    welcome->setColor(p.secondary());
    // A promo text of spaces alone hides the line; otherwise the text is passed on untrimmed.
    promo->setVisible(!s.promoText.trimmed().isEmpty());
    promo->setText(s.promoText);
    promo->setColor(p.secondary());
}

// The screen must not have a layout yet, as Qt refuses a second one. With a screen 1024 wide, 960
// remain inside the margins: the card stops at its maximum of 440 and each side gets 260.
void centreCard(QWidget *screen, DisplayCard *card)
{
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 100); // up to its maximum width; the stretches share the rest
    row->addStretch(1);
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

DisplayPicture::DisplayPicture(int radius, QWidget *parent) : QWidget(parent), _radius(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DisplayPicture::setDataUri(const QString &dataUri)
{
    if (dataUri == _source)
        return;
    // Stored before decoding, so a text that gives no picture is not tried again while it stays
    // the same.
    _source = dataUri;
    const std::optional<QByteArray> bytes = display_view::_decodeDataUriCached(dataUri);
    // No bytes gives a null image, which also clears the picture shown before.
    _image = bytes ? decodeRasterImage(*bytes) : QImage();
    update();
}

void DisplayPicture::paintEvent(QPaintEvent *)
{
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 picture in a 300 by 300 box becomes 300 by 150, centred with 75 free above and
    // below. The clip follows this rectangle, so the picture's own corners are rounded, not the
    // box's.
    const QSizeF fitted = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(QRectF(rect()).center());
    QPainterPath clip;
    clip.addRoundedRect(target, _radius, _radius);
    painter.setClipPath(clip);
    painter.drawImage(target, _image);
}

namespace {

class FadeOverlay : public QWidget
{
public:
    FadeOverlay(QWidget *target, QPixmap before, std::chrono::milliseconds duration)
        : QWidget(target), _before(std::move(before))
    {
        setObjectName(QStringLiteral("crossFade"));
        // Clicks reach the widgets below while the fade runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(target->rect());
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        animation->setDuration(int(duration.count()));
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _opacity = v.toDouble();
            update();
        });
        // The signal comes from the animation, a child of this widget; deleting at once would
        // destroy the sender while it is still emitting.
        connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        animation->start();
        raise();
        // A child added to a parent that is already visible stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawPixmap(0, 0, _before);
    }

private:
    QPixmap _before;
    double _opacity = 1.0;
};

} // namespace

// The caller grabs the picture before it changes the target. The overlay belongs to the target, so
// it also goes away if the target is deleted in mid-fade.
void crossFade(QWidget *target, const QPixmap &before, std::chrono::milliseconds duration)
{
    if (!target || before.isNull() || !target->isVisible() || duration.count() <= 0)
        return;
    new FadeOverlay(target, before, duration);
}

} // namespace tamrik
