/*
 * Encodes the text at medium error correction, walks the module grid row by row and collects the
 * dark runs in one path, which a scale factor then fits to the view box.
 */
#include "printing/qr_svg.h"

#include <qrcodegen/qrcodegen.hpp>

namespace tamrik {

std::optional<QString> qrSvg(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        const QByteArray utf8 = text.toUtf8();
        const auto segments = qrcodegen::QrSegment::makeSegments(utf8.constData());
        // All versions from 1 to 40 are open, so the smallest that fits is taken; -1 leaves the
        // mask to the library, and false keeps the level at MEDIUM even where a higher one would
        // fit.
        const auto qr = qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, -1, false);
        const int n = qr.getSize();
        // Module units scaled onto the view box; each run of dark modules in a row is one rectangle.
        QString path;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n;) {
                if (!qr.getModule(x, y)) {
                    ++x;
                    continue;
                }
                int run = 1;
                while (x + run < n && qr.getModule(x + run, y))
                    ++run;
                // Three dark modules from x = 2 in row 5 give "M2 5h3v1h-3z".
                path += QStringLiteral("M%1 %2h%3v1h-%3z").arg(x).arg(y).arg(run);
                x += run;
            }
        }
        // A code of 29 modules gets the scale 116 / 29 = 4.
        return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 116 116\" "
                              "shape-rendering=\"crispEdges\"><path transform=\"scale(%1)\" fill=\"#000000\" "
                              "d=\"%2\"/></svg>")
            .arg(QString::number(116.0 / n, 'g', 10), path);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace tamrik
