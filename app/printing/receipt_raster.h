#pragma once
// Turns one ReceiptData into the ESC/POS byte stream of a thermal printer: the whole receipt (or kitchen
// ticket) is drawn right-to-left as one picture in Cairo and sent as raster blocks. Called by the thermal
// backends, which carry the bytes unchanged.
#include "printing/printer_settings.h"
#include "printing/receipt_data.h"

#include <QByteArray>

#include <stdexcept>

namespace tamrik {

// The text engine or the drawing surface failed; nothing is sent.
class RasterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ReceiptRaster
{
public:
    // Throws RasterError when the picture cannot be made.
    static QByteArray build(const ReceiptData &data, bool openDrawer, PaperWidth paperWidth);
    // Draws a receipt that is thrown away, so that the first sale's receipt finds the font faces loaded, the
    // shaping and glyph caches filled and the band memory of that paper width mapped (together most of a
    // first build's time). Run once after start-up, on the thread that prints.
    static void warmUp(PaperWidth paperWidth);
};

} // namespace tamrik
