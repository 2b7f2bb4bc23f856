// escpos2png <stream.bin> <picture.png>: decodes a captured receipt stream into a picture for review.
#include "escpos_decoder.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Created before the arguments are counted, because it removes Qt's own options, such as
    // -platform, from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: escpos2png <stream.bin> <picture.png>\n");
        // 2 is for wrong usage; 1 is for a file that cannot be read, decoded or written.
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        // No expected width is passed, so a stream of any consistent width is accepted. Broken
        // framing throws and ends in the catch below.
        const auto decoded = tamrik::test::decodeEscPos(in.readAll());
        if (!decoded.image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%d x %d dots, %lld block(s), drawer pulse %s\n", decoded.image.width(), decoded.image.height(),
                    static_cast<long long>(decoded.blockRows.size()), decoded.drawerPulse ? "yes" : "no");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
