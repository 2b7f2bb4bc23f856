#pragma once
// Reviewed golden pictures of printed receipts. TAMRIK_UPDATE_GOLDEN=1 rewrites them on purpose;
// a mismatch leaves the new picture in the build folder for review.
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace tamrik::test {

inline void expectMatchesGolden(const QImage &picture, const QString &name)
{
    const QString golden = QStringLiteral(TAMRIK_FIXTURES_DIR "/printing/") + name;
    const QImage actual = picture.convertToFormat(QImage::Format_Grayscale8);
    if (qEnvironmentVariableIsSet("TAMRIK_UPDATE_GOLDEN")) {
        ASSERT_TRUE(actual.save(golden, "PNG")) << golden.toStdString();
        return;
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(expected.isNull()) << "missing golden " << golden.toStdString();
    if (expected != actual) {
        const QString out = QStringLiteral(TAMRIK_BUILD_DIR "/golden-actual-") + name;
        actual.save(out, "PNG");
        ADD_FAILURE() << "picture differs from " << golden.toStdString() << "; new one at " << out.toStdString();
    }
}

} // namespace tamrik::test
