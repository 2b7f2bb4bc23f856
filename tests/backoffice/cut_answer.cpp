/*
 * Builds the raw bytes of HTTP answers that stop partway, from a status line and a reply.
 * cutAnswerBytes() writes the headers, then half of the body, either gzip-packed or as a chunk. It
 * relies on gzip(), which rewraps Qt's zlib output and uses crc32() for the trailer.
 */
#include "cut_answer.h"

#include "back_office_router.h"

#include <array>

namespace tamrik {
namespace {

// The usual table-driven CRC-32, which the gzip trailer requires. The table is built once, on
// first use.
quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = table[(c ^ quint8(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

QByteArray gzip(const QByteArray &bytes)
{
    const QByteArray zlib = qCompress(bytes, 9).mid(4);             // without Qt's length prefix
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10); // no name, no time, Unix
    // Drops 2 header bytes and 4 checksum bytes, hence the 6.
    out += zlib.mid(2, zlib.size() - 6);                            // without zlib's header and Adler-32
    // The trailer is the CRC and then the unpacked size, low byte first.
    for (const quint32 v : {crc32(bytes), quint32(bytes.size())})
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFFu);
    return out;
}

QByteArray cutAnswerBytes(const QByteArray &statusLine, const BackOfficeReply &reply, AnswerCut cut)
{
    QByteArray out = statusLine + "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (cut == AnswerCut::gzipHalf) {
        const QByteArray packed = gzip(reply.body);
        const QByteArray half = packed.left(packed.size() / 2);
        // The length declared is that of the half, so the HTTP layer sees a complete body.
        return out + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(half.size()) + "\r\n\r\n" + half;
    }
    const QByteArray half = reply.body.left(reply.body.size() / 2);
    return out + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n";
}

} // namespace tamrik
