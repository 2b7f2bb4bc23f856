#pragma once
// The e-invoice QR code of an A4 invoice as one SVG document: a 116 × 116 view box and the dark modules as
// one black path, so the template can size it freely.
#include <QString>

#include <optional>

namespace tamrik {

// none for an empty text or one the encoder cannot fit.
std::optional<QString> qrSvg(const QString &text);

} // namespace tamrik
