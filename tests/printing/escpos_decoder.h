/*
 * Walks the stream once from front to back: an optional drawer pulse, the reset command, one or
 * more raster blocks, then the feed and cut. A departure from that order throws
 * std::runtime_error, so a returned result also means that the framing was right. The blocks are
 * collected first and unpacked afterwards, when the total height is known.
 */
#pragma once
// Reads a receipt's ESC/POS raster stream back into a picture, checking its framing on the way.
// Shared by the printing tests and the escpos2png tool.
#include <QByteArray>
#include <QImage>
#include <QList>

#include <stdexcept>
#include <string>

namespace tamrik::test {

struct DecodedEscPos {
    bool drawerPulse = false;
    int bytesPerRow = 0;
    QList<int> blockRows; // rows of each raster block, in order
    QImage image;         // Format_Grayscale8: 0 for a black dot, 255 for white
};

// expectedWidth is in dots; 0 accepts any width.
inline DecodedEscPos decodeEscPos(const QByteArray &bytes, int expectedWidth = 0)
{
    auto fail = [](const std::string &why) { throw std::runtime_error("bad ESC/POS stream: " + why); };
    // Past the end this gives -1, which makes the sizes below negative, so a header cut short
    // fails their range checks.
    auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : -1; };
    DecodedEscPos out;
    qsizetype pos = 0;
    // The length is spelled out because the sequence contains a zero byte, where a plain C string
    // would end.
    if (bytes.startsWith(QByteArray("\x1B\x70\x00\x19\xFA", 5))) {
        out.drawerPulse = true;
        pos = 5;
    }
    if (bytes.mid(pos, 2) != QByteArray("\x1B\x40", 2))
        fail("no ESC @ after the optional pulse");
    pos += 2;
    const QByteArray tail("\x0A\x0A\x0A\x0A\x0A\x0A\x1D\x56\x00", 9);
    QList<QByteArray> blocks;
    while (bytes.mid(pos, 4) == QByteArray("\x1D\x76\x30\x00", 4)) {
        // Both sizes are sent low byte first: 0x48 0x00 is 72 bytes per row, or 576 dots.
        const int n = at(pos + 4) | (at(pos + 5) << 8);
        const int d = at(pos + 6) | (at(pos + 7) << 8);
        // Rounds the dots up to whole bytes: 570 dots also need 72.
        if (n <= 0 || (expectedWidth > 0 && n != (expectedWidth + 7) / 8))
            fail("bytes per row " + std::to_string(n));
        if (out.bytesPerRow && n != out.bytesPerRow)
            fail("blocks of different widths");
        if (d < 1 || d > 2048)
            fail("block of " + std::to_string(d) + " rows");
        pos += 8;
        if (pos + qsizetype(n) * d > bytes.size())
            fail("truncated block");
        out.bytesPerRow = n;
        out.blockRows.append(d);
        blocks.append(bytes.mid(pos, qsizetype(n) * d));
        pos += qsizetype(n) * d;
    }
    if (blocks.isEmpty())
        fail("no raster block");
    // Compares everything that is left, so extra bytes after the cut fail as well.
    if (bytes.mid(pos) != tail)
        fail("stream does not end with six line feeds and GS V 0");
    int height = 0;
    for (int d : out.blockRows)
        height += d;
    out.image = QImage(out.bytesPerRow * 8, height, QImage::Format_Grayscale8);
    int y = 0;
    for (int b = 0; b < blocks.size(); ++b) {
        const QByteArray &block = blocks[b];
        // y runs on across blocks, stacking them without a gap.
        for (int r = 0; r < out.blockRows[b]; ++r, ++y) {
            uchar *line = out.image.scanLine(y);
            for (int x = 0; x < out.bytesPerRow * 8; ++x) {
                // The highest bit is the leftmost dot: x = 10 is bit 0x20 of the row's second
                // byte.
                const bool black = uchar(block[qsizetype(r) * out.bytesPerRow + x / 8]) & (0x80 >> (x % 8));
                line[x] = black ? 0 : 255;
            }
        }
    }
    return out;
}

} // namespace tamrik::test
