#pragma once
// The steps of ReceiptRaster::build: the draw operations, both layouts, band rendering and the raster
// block encoder. Kept visible so tests and benchmarks can drive each step on its own.
#include "printing/receipt_data.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qrcodegen {
class QrCode;
}

namespace tamrik::receipt_raster {

constexpr int kMargin = 20;
constexpr int kMaxBandRows = 2048;
constexpr QRgb kBlack = 0xFF000000;

// One draw operation: the vertical space it takes and how it paints with its top edge at y.
struct Op {
    double height = 0;
    std::function<void(QPainter &, double y)> paint;
};
using Ops = std::vector<Op>;

// 1 from 500 dots up, else 0.68; applies to font sizes and the logo height only.
double scaleFor(int W);

Op _gap(double h);
Op _separator(int W);
Op _paragraph(const QString &text, Qt::Alignment align, int W, double size, bool bold = false, QRgb color = kBlack);
Op _row(const QString &label, const QString &value, int W, double size, bool bold = false);
Op _logoOp(std::shared_ptr<const QImage> image, int W, double s);
Op _qrOp(std::shared_ptr<const qrcodegen::QrCode> painter, int W, int size);

// None when absent, empty, not Base64 of a readable image, or too big for the image reader.
std::optional<QImage> _decodeLogo(const std::optional<QString> &logo);
// None when the text cannot be encoded as a QR code.
std::shared_ptr<const qrcodegen::QrCode> _tryQrPainter(const QString &text);

Ops _layout(const ReceiptData &data, int W, const std::optional<QImage> &logo);
Ops _layoutKitchen(const ReceiptData &data, int W);

// Full picture height: margins plus every op, up to the next whole dot.
int totalHeight(const Ops &ops);
// Rows [t, t+d) of the picture as opaque RGBA (R, G, B, A bytes per dot), in the thread's band memory for
// this width: valid until the next band of that width is drawn.
QImage _renderBand(const Ops &ops, int W, int d, int t);
// GS v 0 of one band; rgba rows are bytesPerLine apart.
QByteArray _rasterBlock(const uchar *rgba, qsizetype bytesPerLine, int W, int d);
// The same block appended to a stream.
void _appendRasterBlock(QByteArray &stream, const uchar *rgba, qsizetype bytesPerLine, int W, int d);
// The whole stream of a laid-out picture: optional drawer pulse, init, one block per band, feed and cut.
QByteArray _encode(const Ops &ops, int W, bool openDrawer);

} // namespace tamrik::receipt_raster
