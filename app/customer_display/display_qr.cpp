/*
 * Encodes a text as a QR code and paints it as black modules on a white rounded box. setText()
 * keeps the encoded result, so a repaint does no encoding; a failed encoding leaves a null code
 * and an empty box.
 */
#include "customer_display/display_qr.h"

#include <QPainter>
#include <QPainterPath>

#include <qrcodegen/qrcodegen.hpp>

namespace tamrik {

std::unique_ptr<qrcodegen::QrCode> encodeDisplayQr(const QString &text)
{
    try {
        // The bytes need a name of their own: makeSegments() reads through the raw pointer.
        const QByteArray utf8 = text.toUtf8();
        // encodeText would raise the level when a higher one fits in the same version: the level stays L.
        return std::make_unique<qrcodegen::QrCode>(qrcodegen::QrCode::encodeSegments(
            qrcodegen::QrSegment::makeSegments(utf8.constData()), qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, false));
    } catch (const std::exception &) {
        return nullptr;
    }
}

DisplayQr::DisplayQr(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paidQr"));
    // 132 plus 12 on each side makes 156 pixels square.
    setFixedSize(kCode + 2 * kBoxPadding, kCode + 2 * kBoxPadding);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Defined here because the unique_ptr needs the complete QrCode type to delete it; the header only
// declares that type.
DisplayQr::~DisplayQr() = default;

bool DisplayQr::setText(const QString &text, const QColor &border)
{
    _border = border;
    // The border is taken over on each call, but the code is built again only for a new text or
    // after a failure.
    if (text != _text || !_code) {
        _text = text;
        _code = encodeDisplayQr(text);
    }
    update();
    return bool(_code);
}

int DisplayQr::version() const
{
    return _code ? _code->getVersion() : 0;
}

void DisplayQr::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_border, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (!_code)
        return;
    // Square black modules on a transparent ground (the white box shows through).
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int n = _code->getSize();
    // Version 1 has 21 modules, so each is (132 - 20) / 21 = 5.33 pixels wide, starting 22 pixels
    // from the widget's edge.
    const double module = double(kCode - 2 * kQuiet) / n;
    const QPointF origin(kBoxPadding + kQuiet, kBoxPadding + kQuiet);
    QPainterPath modules;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (_code->getModule(x, y))
                modules.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    painter.fillPath(modules, Qt::black);
}

} // namespace tamrik
