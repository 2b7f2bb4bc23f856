/*
 * Decodes each argument after the program name with its own decoder, so one bad argument leaves
 * the next unaffected: "a", an invalid byte, "b" gives "a", "", "b".
 */
#include "entry_arguments.h"

#include <QStringDecoder>

namespace tamrik {

QStringList entryArgumentsFrom(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(argv[i]));
        arguments.append(decoder.hasError() ? QString() : text);
    }
    return arguments;
}

} // namespace tamrik
