/*
 * Draws the store's logo in a circular or rounded frame, or the store's initial when setSnapshot
 * finds no logo to show. setSource decodes a data URI at once, while an http address goes to
 * fetch, whose reply fills _image later. _reply holds the request that counts and _source the logo
 * now wanted, so a finished reply is checked against both before it may change the picture.
 */
#include "customer_display/display_logo.h"

#include "core/raster_image.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

namespace tamrik {

using namespace display_view;

DisplayLogo::DisplayLogo(int size, bool onBrandSurface, QWidget *parent)
    : QWidget(parent), _size(size), _onBrandSurface(onBrandSurface)
{
    setObjectName(QStringLiteral("Logo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size + 2 * kShadowMargin, size + 2 * kShadowMargin);
}

// abort() emits finished at once, so the handler runs here while the members still exist.
DisplayLogo::~DisplayLogo()
{
    if (_reply)
        _reply->abort();
}

bool DisplayLogo::onAccent() const
{
    return _onBrandSurface && _palette.isBrand;
}

void DisplayLogo::setSnapshot(const DisplaySnapshot &snapshot, const Palette &palette)
{
    _palette = palette;
    _shape = snapshot.logoShape;
    _initial = storeInitial(snapshot.storeName);
    const QString logo = snapshot.logoDataUri.value_or(QString());
    if (snapshot.showLogo && !logo.isEmpty() &&
        (logo.startsWith(QLatin1StringView("http")) || _decodeDataUriCached(logo)))
        setSource(logo);
    else {
        _hasSource = false;
        // Cleared before the abort: the handler then finds another address in _source and leaves
        // _image alone.
        _source.clear();
        _image = QImage();
        if (_reply)
            _reply->abort();
    }
    update();
}

void DisplayLogo::setSource(const QString &source)
{
    _hasSource = true;
    if (source == _source)
        return;
    // Set before fetch aborts the running request, whose handler then sees that its own address is
    // no longer wanted.
    _source = source;
    if (source.startsWith(QLatin1StringView("data:"))) {
        if (_reply)
            _reply->abort();
        const std::optional<QByteArray> bytes = _decodeDataUriCached(source);
        // Bytes that are no picture leave the frame empty; the initial does not stand in for them.
        _image = bytes ? decodeRasterImage(*bytes) : QImage();
        return;
    }
    fetch(source); // the old picture stays until the new one has arrived
}

void DisplayLogo::fetch(const QString &url)
{
    if (_reply)
        _reply->abort();
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    // Follows redirects, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = _network->get(request);
    _reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        if (reply != _reply.data())
            return; // a later address replaced this one
        _reply.clear();
        if (url != _source)
            return;
        _image = reply->error() == QNetworkReply::NoError ? decodeRasterImage(reply->readAll()) : QImage();
        update();
    });
}

void DisplayLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(kShadowMargin, kShadowMargin, _size, _size);
    const double radius = _shape == LogoShape::circle ? _size / 2.0 : 0.22 * _size;
    const bool accent = onAccent();

    if (!accent) {
        // A soft shadow: black at 0.05 spread over 12 px, 4 px down.
        for (int i = 6; i >= 1; --i) {
            // The layers are painted from the widest inwards and overlap, so the shadow darkens
            // toward the frame. The widest adds 6 px on each side and sits 4 px lower, reaching 10
            // px below the frame, which kShadowMargin has to cover.
            const double grow = i * 2.0;
            QColor c(0, 0, 0);
            c.setAlphaF(float(0.05 * (1.0 - (i - 1) / 6.0) / 2.0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            const QRectF r = frame.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
            painter.drawRoundedRect(r, radius + grow / 2, radius + grow / 2);
        }
    }
    painter.setPen(QPen(accent ? withOpacity(Qt::white, 0.4) : _palette.line, 1));
    painter.setBrush(accent ? withOpacity(Qt::white, 0.14) : _palette.card);
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (_hasSource) {
        if (_image.isNull())
            return;
        // For a size of 128 the inset is 15.36 and the box 97.28 px wide: a 200 × 100 picture is
        // drawn at 97.28 × 48.64, and a square one loses its corners to the clip in a circular
        // frame.
        const double inset = 0.12 * _size;
        const QRectF box = frame.adjusted(inset, inset, -inset, -inset);
        QPainterPath clip;
        clip.addRoundedRect(frame, radius, radius);
        painter.setClipPath(clip);
        QSizeF fitted = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(box.center());
        painter.drawImage(target, _image);
        return;
    }
    painter.setPen(accent ? QColor(Qt::white) : _palette.accent);
    painter.setFont(displayFont(0.36 * _size, 600));
    painter.drawText(frame, Qt::AlignCenter, _initial);
}

} // namespace tamrik
