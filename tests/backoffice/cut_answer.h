#pragma once
// The bytes of answers that break off in ways Qt reports no error for: a chunked body whose connection
// closes before its last chunk, and a gzip body whose declared length is half the stream. The client sees
// a 2xx answer with part of its body, so only the body itself can tell it did not arrive whole.
#include <QByteArray>

namespace tamrik {

struct BackOfficeReply;

enum class AnswerCut {
    none,
    chunkedBeforeLastChunk, // the first half of the body as one chunk, then the connection closes
    gzipHalf,               // gzip, with a length and the bytes of half the stream
};

// A gzip stream of bytes (no name, no time), as a server sends it with "Content-Encoding: gzip".
QByteArray gzip(const QByteArray &bytes);

// The whole answer, status line to the last byte sent, cut as said; the sender closes after it.
QByteArray cutAnswerBytes(const QByteArray &statusLine, const BackOfficeReply &reply, AnswerCut cut);

} // namespace tamrik
