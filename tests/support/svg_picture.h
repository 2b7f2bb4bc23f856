#pragma once
// An SVG picture whose <image> draws a file of this machine by its absolute path, as a picture from outside
// could: the red PNG it draws is written into the given folder. A decoder that accepts the SVG shows that file.
#include "support/png_bytes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace tamrik::test {

inline QByteArray svgDrawingLocalFile(const QString &folder)
{
    const QString png = QDir(folder).filePath(QStringLiteral("local.png"));
    QFile file(png);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(Qt::red, QSize(16, 16)));
    file.close();
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" "
           "height=\"64\"><image x=\"0\" y=\"0\" width=\"64\" height=\"64\" xlink:href=\"" +
           QFile::encodeName(png) + "\"/></svg>";
}

inline QString svgDataUri(const QByteArray &svg)
{
    return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toBase64());
}

} // namespace tamrik::test
