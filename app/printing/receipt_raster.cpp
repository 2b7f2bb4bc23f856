/*
 * Builds the printer stream in three steps: a layout turns the receipt into a list of operations
 * with known heights, the picture is rendered in bands of at most kMaxBandRows rows, and each band
 * is packed into a raster block. Text is laid out when its operation is created, so the full
 * height is known before anything is painted. Each band walks the same list with the painter
 * shifted up by the band's first row. Bands of one width share their memory within a thread, so a
 * band has to be packed before the next one is drawn.
 */
#include "printing/receipt_raster.h"

#include "core/money.h"
#include "core/raster_image.h"
#include "printing/dot_packing.h"
#include "printing/receipt_format.h"
#include "printing/receipt_raster_detail.h"
#include "printing/receipt_text_limit.h"

#include <QFont>
#include <QTextLayout>

#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace tamrik {

namespace receipt_raster {

namespace {

// 72 dpi on every surface, so a font's point size is its size in dots.
constexpr int kDotsPerMeter = 2835;

// Opaque RGBA: drawn on white, its bytes are what the raster block reads, with no conversion.
constexpr QImage::Format kSurfaceFormat = QImage::Format_RGBA8888_Premultiplied;

// Qt derives the dot size of a point-sized font from this resolution, so the metrics device and
// the bands must carry the same value; otherwise text would be measured at one size and drawn at
// another.
void setDots(QImage &image)
{
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
}

// QImage reports a failed allocation only by being null, so it becomes a RasterError here, before
// a painter is opened on it.
QImage makeSurface(int w, int h)
{
    QImage image(w, h, kSurfaceFormat);
    if (image.isNull())
        throw RasterError("drawing surface could not be allocated");
    setDots(image);
    return image;
}

// One band surface per paper width, kept for the life of the thread: allocating and first touching a
// fresh 576 x 2048 surface for every band cost more than drawing it.
QImage bandSurface(int W, int d)
{
    thread_local std::map<int, QImage> surfaces;
    QImage &surface = surfaces[W];
    // A new width starts as a null image, and stays null if the allocation throws, so a later call
    // tries again. The surface is kMaxBandRows high, which is the upper limit for d.
    if (surface.isNull())
        surface = makeSurface(W, kMaxBandRows);
    // A view of the first d rows, sharing the kept memory.
    QImage band(surface.bits(), W, d, surface.bytesPerLine(), kSurfaceFormat);
    // An image made over existing memory does not take over the resolution of the kept surface.
    setDots(band);
    return band;
}

// Text layout needs a paint device only for its resolution, so one dot is enough; nothing is
// painted on it here.
QPaintDevice *metricsDevice()
{
    static QImage device = makeSurface(1, 1);
    return &device;
}

// The raster block has one bit per dot, so glyphs are drawn without antialiasing and with full
// hinting, which leaves no grey edges for the packing to decide on.
QFont cairo(double size, bool bold)
{
    QFont font(QStringLiteral("Cairo"));
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::ExtraBold : QFont::Medium);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A finished text layout with its measurements. The layout is held by shared pointer because
// QTextLayout cannot be copied, while a lambda stored in std::function must be copyable.
struct Paragraph {
    std::shared_ptr<QTextLayout> layout;
    double height = 0;
    double widestLine = 0;
};

// Breaks the text into lines of the given width and stacks them from 0 downwards, so the sum of
// the line heights is the height of the paragraph. The text is cut first, which bounds both the
// layout time and the paper used.
Paragraph layOut(const QString &text, Qt::Alignment align, double width, double size, bool bold)
{
    Paragraph p;
    p.layout = std::make_shared<QTextLayout>(cutForReceipt(text), cairo(size, bold), metricsDevice());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    // Without AlignAbsolute a right-to-left paragraph mirrors left and right.
    option.setAlignment(align | Qt::AlignAbsolute);
    // A word wider than the line is broken inside, so a long number without blanks does not run
    // off the paper.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.layout->setTextOption(option);
    // Keeps the shaped text after endLayout, since a paragraph that crosses a band border is drawn
    // more than once.
    p.layout->setCacheEnabled(true);
    p.layout->beginLayout();
    for (;;) {
        QTextLine line = p.layout->createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the height and
        // the natural width are read.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, p.height));
        p.height += line.height();
        p.widestLine = std::max(p.widestLine, line.naturalTextWidth());
    }
    p.layout->endLayout();
    // A layout without a single line counts as a failure and stops the build, rather than printing
    // a receipt with a text missing.
    if (p.layout->lineCount() == 0)
        throw RasterError("text layout failed");
    return p;
}

// x is the left edge of the paragraph's box, not of its text; the alignment has already placed
// each line inside the box.
void drawParagraph(QPainter &painter, const Paragraph &p, double x, double y, QRgb color)
{
    painter.setPen(QColor::fromRgba(color));
    p.layout->draw(&painter, QPointF(x, y));
}

// How far an operation may paint beyond its own height: marks above and below a line of text.
constexpr double kPaintReach = 64;

} // namespace

double scaleFor(int W)
{
    return W >= 500 ? 1.0 : 0.68;
}

// Takes up space and paints nothing. The callable must still be there, because _renderBand calls
// paint without testing it and an empty std::function would throw.
Op _gap(double h)
{
    return Op{h, [](QPainter &, double) {}};
}

Op _separator(int W)
{
    return Op{20, [W](QPainter &painter, double y) {
                  // Flat caps: a square cap would lengthen each 8-dot dash by the pen width.
                  QPen pen(QColor(Qt::black), 1.4, Qt::SolidLine, Qt::FlatCap);
                  painter.setPen(pen);
                  // A dash of 8 dots starts every 14 dots, leaving gaps of 6, at the middle of the
                  // 20-dot height.
                  for (double x = kMargin; x < W - kMargin; x += 14)
                      painter.drawLine(QPointF(x, y + 10), QPointF(x + 8, y + 10));
              }};
}

// The text is laid out here and not while painting, so the height is final when the operation
// joins the list. The callback's copy of the paragraph shares the layout and keeps it alive.
Op _paragraph(const QString &text, Qt::Alignment align, int W, double size, bool bold, QRgb color)
{
    Paragraph p = layOut(text, align, W - 2 * kMargin, size, bold);
    return Op{p.height, [p, color](QPainter &painter, double y) { drawParagraph(painter, p, kMargin, y, color); }};
}

// Puts the value at the left margin and the label at the right, for reading from right to left.
// The value is laid out first, and the label gets what the value's widest line leaves, less a gap
// of 12 dots. With W = 576 and a value 100 dots wide, that is 536 - 100 - 12 = 424.
Op _row(const QString &label, const QString &value, int W, double size, bool bold)
{
    const double inner = W - 2 * kMargin;
    Paragraph v = layOut(value, Qt::AlignLeft, inner, size, bold);
    const double vw = std::ceil(v.widestLine);
    // The label keeps at least 40 dots even beside a very wide value. std::clamp needs inner to be
    // no less than 40, so W must be at least 80.
    const double lw = std::clamp(inner - vw - 12, 40.0, inner);
    Paragraph l = layOut(label, Qt::AlignRight, lw, size, bold);
    // The taller side sets the height, so a wrapped label or value pushes the following operations
    // down.
    return Op{std::max(v.height, l.height), [v, l, lw, W](QPainter &painter, double y) {
                  drawParagraph(painter, v, kMargin, y, kBlack);
                  drawParagraph(painter, l, W - kMargin - lw, y, kBlack);
              }};
}

// Scales the logo to a height of 84 × s and, if it is then wider than the space between the
// margins, caps the width and shrinks the height in proportion. With W = 576 and s = 1, a 1000 ×
// 100 image would be 840 wide, so it becomes 536 × 53.6.
Op _logoOp(std::shared_ptr<const QImage> image, int W, double s)
{
    const double iw = image->width();
    const double ih = image->height();
    // Guards the divisions below against a zero size; the caller still gets an operation it can
    // paint.
    if (iw <= 0 || ih <= 0)
        return _gap(0);
    double h = 84 * s;
    double w = iw / ih * h;
    if (w > W - 2 * kMargin) {
        w = W - 2 * kMargin;
        h = w * ih / iw;
    }
    return Op{h, [image, w, h, W](QPainter &painter, double y) {
                  // All operations of a band share one painter, so the changed render hint is
                  // undone afterwards.
                  painter.save();
                  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                  painter.drawImage(QRectF((W - w) / 2, y, w, h), *image);
                  painter.restore();
              }};
}

// Centres a square of size dots and leaves 8 dots free below it. With 264 dots and 25 modules the
// edges fall at 0, 11, 21, 32 and so on, so modules are 10 or 11 dots wide.
Op _qrOp(std::shared_ptr<const qrcodegen::QrCode> qr, int W, int size)
{
    return Op{double(size + 8), [qr, W, size](QPainter &painter, double y) {
                  try {
                      const int n = qr->getSize();
                      const int left = (W - size) / 2;
                      // Rounded in picture coordinates, which are the same for every band, so the
                      // two parts of a code that crosses a band border meet exactly.
                      const int top = int(std::lround(y));
                      // Module edges on whole dots, so neighbouring modules leave no seam.
                      auto edge = [&](int i) { return int(std::lround(double(i) * size / n)); };
                      painter.save();
                      painter.setRenderHint(QPainter::Antialiasing, false);
                      for (int my = 0; my < n; ++my) {
                          const int y0 = top + edge(my), y1 = top + edge(my + 1);
                          for (int mx = 0; mx < n;) {
                              if (!qr->getModule(mx, my)) {
                                  ++mx;
                                  continue;
                              }
                              // A run of dark modules is filled as one rectangle; end stops at the
                              // first light module or at the end of the row.
                              int end = mx;
                              while (end < n && qr->getModule(end, my))
                                  ++end;
                              painter.fillRect(QRect(left + edge(mx), y0, edge(end) - edge(mx), y1 - y0), Qt::black);
                              mx = end;
                          }
                      }
                      painter.restore();
                  } catch (...) {
                      // A failed QR leaves its square blank; the receipt still prints.
                  }
              }};
}

std::optional<QImage> _decodeLogo(const std::optional<QString> &logo)
{
    if (!logo || logo->isEmpty())
        return std::nullopt;
    // A data URI has its prefix before the first comma. Base64 itself contains no comma, so a bare
    // payload is used whole.
    const qsizetype comma = logo->indexOf(QLatin1Char(','));
    const QString payload = comma < 0 ? *logo : logo->mid(comma + 1);
    // By default fromBase64 skips characters it does not know, so a broken payload can still yield
    // bytes; the image decoder below then has to reject them.
    const QByteArray bytes = QByteArray::fromBase64(payload.trimmed().toLatin1());
    if (bytes.isEmpty())
        return std::nullopt;
    QImage image = decodeRasterImage(bytes);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    return image;
}

// Uses low error correction, where qrSvg uses medium: the same text can then need fewer modules,
// and each one prints larger in the fixed square.
std::shared_ptr<const qrcodegen::QrCode> _tryQrPainter(const QString &text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        auto segments = qrcodegen::QrSegment::makeSegments(utf8.constData());
        return std::make_shared<const qrcodegen::QrCode>(
            qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, false));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The order of the pushes is the order on paper, because an operation's position follows only from
// the heights before it. Absent optional parts add no operation and so take no space.
Ops _layout(const ReceiptData &data, int W, const std::optional<QImage> &logo)
{
    // Sizes below are written for wide paper: 34 becomes 34 × 0.68 = 23.12 on narrow paper, while
    // gaps and separators keep their dots.
    const double s = scaleFor(W);
    // One decision governs the title, the tax number, the VAT row and the QR code, so these parts
    // agree with each other.
    const bool tax = data.taxInvoice();
    Ops ops;
    auto text = [&](const QString &t, Qt::Alignment align, double size, bool bold = false, QRgb color = kBlack) {
        ops.push_back(_paragraph(t, align, W, size * s, bold, color));
    };
    auto row = [&](const QString &label, const QString &value, double size, bool bold = false) {
        ops.push_back(_row(label, value, W, size * s, bold));
    };

    if (logo) {
        ops.push_back(_logoOp(std::make_shared<const QImage>(*logo), W, s));
        ops.push_back(_gap(6));
    }
    text(data.storeName, Qt::AlignHCenter, 34, true);
    text(tax ? QStringLiteral("فاتورة ضريبية مبسطة") : QStringLiteral("فاتورة مبيعات"), Qt::AlignHCenter, 22);
    if (tax && !data.taxNumber.isEmpty())
        text(QStringLiteral("الرقم الضريبي: ") + data.taxNumber, Qt::AlignHCenter, 20);
    ops.push_back(_gap(8));
    ops.push_back(_separator(W));
    text(QStringLiteral("فاتورة: ") + data.invoiceNumber, Qt::AlignHCenter, 20);
    text(receiptTime(data.createdAt), Qt::AlignHCenter, 18);
    // textOf treats absent and empty alike, so the optional is dereferenced only when it holds a
    // text.
    if (!textOf(data.customerName).isEmpty())
        text(QStringLiteral("العميل: ") + *data.customerName, Qt::AlignHCenter, 18);
    // A field whose value is only blanks is left out together with its label.
    if (data.customFields)
        for (const auto &[label, value] : *data.customFields)
            if (!value.trimmed().isEmpty())
                text(label + QStringLiteral(": ") + value, Qt::AlignHCenter, 18);
    ops.push_back(_separator(W));

    for (const ReceiptLine &line : data.lines) {
        // Amounts are printed as the record holds them; nothing is recalculated from quantity and
        // price.
        row(line.name, moneyText(line.lineTotal, false), 22, true);
        if (!line.notes.isEmpty())
            text(line.notes, Qt::AlignRight, 17, false, 0xFF666666);
        text(receiptQty(line.qty) + QStringLiteral(" × ") + moneyText(line.unitPrice, false), Qt::AlignRight, 18, false,
             0xFF444444);
        // The discount is held as a positive amount and negated for print, as is the receipt's
        // discount further down.
        if (line.lineDiscount > 0)
            text(QStringLiteral("خصم البند: ") + moneyText(-line.lineDiscount, false), Qt::AlignRight, 17, false,
                 0xFF666666);
        ops.push_back(_gap(4));
    }
    ops.push_back(_separator(W));

    row(QStringLiteral("الإجمالي الفرعي"), moneyText(data.subtotalGross, false), 20);
    if (data.discount > 0)
        row(QStringLiteral("الخصم"), moneyText(-data.discount, false), 20);
    if (tax) {
        row(QStringLiteral("ضريبة القيمة المضافة (") + receiptVatRate(data.vatRate) + QStringLiteral("%)"),
            moneyText(data.vatAmount, false), 20);
        ops.push_back(_gap(4));
    }
    row(QStringLiteral("الإجمالي"), moneyText(data.total, false), 28, true);
    // Stands below the total because it is a part of paying it and does not lower it.
    if (isNonZeroAmount(data.membershipAmount))
        row(QStringLiteral("خصم من رصيد العضوية"), moneyText(-data.membershipAmount, false), 20);
    ops.push_back(_separator(W));
    text(QStringLiteral("طريقة الدفع: ") + data.paymentLabel, Qt::AlignHCenter, 20);
    if (!textOf(data.notes).isEmpty()) {
        ops.push_back(_gap(4));
        text(QStringLiteral("ملاحظات: ") + *data.notes, Qt::AlignRight, 18);
    }
    if (tax && !textOf(data.zatcaQr).isEmpty()) {
        // When the text cannot be encoded, the caption is dropped along with the code and the rest
        // of the receipt still prints.
        if (auto qr = _tryQrPainter(*data.zatcaQr)) {
            ops.push_back(_gap(10));
            // The square does not follow s: 264 × 0.68 would leave about 180 dots on narrow paper,
            // so 216 is set instead.
            ops.push_back(_qrOp(std::move(qr), W, W >= 500 ? 264 : 216));
            text(QStringLiteral("رمز الفاتورة الضريبية (ZATCA)"), Qt::AlignHCenter, 16, false, 0xFF444444);
        }
    }
    ops.push_back(_gap(8));
    if (data.unsynced)
        text(QStringLiteral("غير متزامنة — ستُرسل عند عودة الاتصال"), Qt::AlignHCenter, 18, false, 0xFF444444);
    text(QStringLiteral("شكراً لزيارتكم"), Qt::AlignHCenter, 22);
    text(QStringLiteral("بواسطة نظام تمريك"), Qt::AlignHCenter, 15, false, 0xFF666666);
    return ops;
}

// The ticket shows no prices, tax or logo. The quantity takes the value side of each row, and a
// separator closes each item with its note.
Ops _layoutKitchen(const ReceiptData &data, int W)
{
    const double s = scaleFor(W);
    Ops ops;
    auto text = [&](const QString &t, Qt::Alignment align, double size, bool bold = false, QRgb color = kBlack) {
        ops.push_back(_paragraph(t, align, W, size * s, bold, color));
    };
    text(QStringLiteral("تجهيز الطلب"), Qt::AlignHCenter, 40, true);
    if (!textOf(data.orderTypeLabel).isEmpty())
        text(*data.orderTypeLabel, Qt::AlignHCenter, 30, true);
    if (!textOf(data.tableLabel).isEmpty())
        text(QStringLiteral("طاولة ") + *data.tableLabel, Qt::AlignHCenter, 34, true);
    ops.push_back(_gap(6));
    ops.push_back(_separator(W));
    text(QStringLiteral("طلب: ") + data.invoiceNumber, Qt::AlignHCenter, 22);
    text(receiptTime(data.createdAt), Qt::AlignHCenter, 20);
    ops.push_back(_separator(W));
    ops.push_back(_gap(4));
    for (const ReceiptLine &line : data.lines) {
        ops.push_back(_row(line.name, QStringLiteral("×") + receiptQty(line.qty), W, 30 * s, true));
        if (!line.notes.isEmpty())
            text(line.notes, Qt::AlignRight, 22, false, 0xFF333333);
        ops.push_back(_gap(10));
        ops.push_back(_separator(W));
    }
    ops.push_back(_gap(8));
    text(QStringLiteral("بواسطة نظام تمريك"), Qt::AlignHCenter, 15, false, 0xFF666666);
    return ops;
}

// Has to count the same margin and heights that _renderBand steps through, or the end of the
// picture would be cut off. The fractions are summed first and rounded up once.
int totalHeight(const Ops &ops)
{
    double h = 2 * kMargin;
    for (const Op &op : ops)
        h += op.height;
    return int(std::ceil(h));
}

QImage _renderBand(const Ops &ops, int W, int d, int t)
{
    QImage band = bandSurface(W, d);
    // The shared memory still holds the previous band of this width, so it is cleared before
    // painting.
    band.fill(Qt::white);
    {
        QPainter painter;
        if (!painter.begin(&band))
            throw RasterError("painter could not start on the band");
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Operations paint in picture coordinates; the shift brings row t to the top of the band.
        painter.translate(0, -t);
        double y = kMargin;
        for (const Op &op : ops) {
            // What lies wholly outside the band would be clipped anyway; the reach covers glyphs and marks
            // that stand out of their line.
            if (y + op.height + kPaintReach > t && y - kPaintReach < t + d)
                op.paint(painter, y);
            // Skipped operations advance y too, so an operation has the same position in every
            // band.
            y += op.height;
        }
        if (!painter.end())
            throw RasterError("band rendering failed");
    }
    return band;
}

void _appendRasterBlock(QByteArray &stream, const uchar *rgba, qsizetype bytesPerLine, int W, int d)
{
    // Rows are whole bytes: 576 dots take 72, and a width that is not a multiple of 8 is rounded
    // up.
    const int n = (W + 7) / 8;
    const qsizetype start = stream.size();
    stream.resize(start + 8 + qsizetype(n) * d);
    // Taken only after the resize, which may move the stream's memory.
    char *out = stream.data() + start;
    // The command and its mode are followed by the row length in bytes and the row count, low byte
    // first, so 2048 rows are sent as 00 08.
    const char header[] = {0x1D, 0x76, 0x30, 0x00, char(n & 0xFF), char(n >> 8), char(d & 0xFF), char(d >> 8)};
    std::copy(header, header + 8, out);
    out += 8;
    for (int y = 0; y < d; ++y)
        packDotRow(rgba + y * bytesPerLine, W, out + qsizetype(y) * n);
}

QByteArray _rasterBlock(const uchar *rgba, qsizetype bytesPerLine, int W, int d)
{
    QByteArray block;
    _appendRasterBlock(block, rgba, bytesPerLine, W, d);
    return block;
}

QByteArray _encode(const Ops &ops, int W, bool openDrawer)
{
    const int H = totalHeight(ops);
    QByteArray stream;
    // The 16 bytes cover the drawer pulse, the init and the closing command (5 + 2 + 9), and each
    // block adds a header of 8, so the stream need not grow while bands are appended.
    stream.reserve(16 + qsizetype((W + 7) / 8) * H + 8 * (H / kMaxBandRows + 1));
    // The length is passed because the command contains a zero byte, where a plain string would
    // end. The pulse precedes the picture, so the drawer need not wait for the printing.
    if (openDrawer)
        stream.append("\x1B\x70\x00\x19\xFA", 5);
    stream.append("\x1B\x40", 2);
    // A height of 5000 gives bands of 2048, 2048 and 904 rows.
    for (int t = 0; t < H; t += kMaxBandRows) {
        const int d = std::min(H - t, kMaxBandRows);
        const QImage band = _renderBand(ops, W, d, t);
        // Straight into the stream: a block of its own per band was an allocation and a copy each.
        _appendRasterBlock(stream, band.constBits(), band.bytesPerLine(), W, d);
    }
    // Six line feeds move the end of the picture past the cutter before the cut command, whose
    // last byte is a zero and so needs the explicit length.
    stream.append("\x0A\x0A\x0A\x0A\x0A\x0A\x1D\x56\x00", 9);
    return stream;
}

} // namespace receipt_raster

// A kitchen ticket skips decoding the logo. A logo that cannot be decoded is simply left out,
// while a failed surface, text layout or painter throws before any bytes are returned.
QByteArray ReceiptRaster::build(const ReceiptData &data, bool openDrawer, PaperWidth paperWidth)
{
    using namespace receipt_raster;
    const int W = dots(paperWidth);
    Ops ops;
    if (data.isKitchen) {
        ops = _layoutKitchen(data, W);
    } else {
        const std::optional<QImage> logo = _decodeLogo(data.logo);
        ops = _layout(data, W, logo);
    }
    return _encode(ops, W, openDrawer);
}

void ReceiptRaster::warmUp(PaperWidth paperWidth)
{
    using namespace receipt_raster;
    // The band memory belongs to the calling thread, so warming up on another thread would not
    // prepare it for the one that prints.
    const int W = dots(paperWidth);
    // Every row of the kept band, not only those a short receipt uses.
    bandSurface(W, kMaxBandRows).fill(Qt::white);
    // Tax, discounts, notes, customer and the unsynced mark are filled in so that the optional
    // lines depending on them are laid out and drawn too.
    ReceiptData sample;
    sample.storeName = QStringLiteral("تمريك");
    sample.taxEnabled = true;
    sample.taxNumber = QStringLiteral("0123456789");
    sample.invoiceNumber = QStringLiteral("INV-0123456789");
    sample.createdAt = QDateTime::currentDateTime();
    sample.customerName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
    const QString letters = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي ءآأإؤئةى ٠١٢٣٤٥٦٧٨٩");
    // The letters serve as both name and note, so they are drawn in the bold and the lighter
    // weight and at different sizes.
    sample.lines = {{letters, 1.5, 1234567.89, 1851851.83, letters, 1}};
    sample.subtotalGross = sample.total = sample.vatAmount = sample.discount = 1;
    sample.paymentLabel = QStringLiteral("نقدي");
    sample.notes = letters;
    sample.zatcaQr = QStringLiteral("0123456789");
    sample.unsynced = true;
    try {
        build(sample, false, paperWidth);
    } catch (const RasterError &) {
        // A real receipt reports the same failure when it is printed.
    }
}

} // namespace tamrik
