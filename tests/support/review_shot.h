#pragma once
// With TAMRIK_SCREENSHOT_DIR set (under Xvfb, say), a test keeps what its window shows as a picture for a
// person to look at; without it nothing is written.
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamrik::test {

inline bool reviewShotsWanted()
{
    return !qEnvironmentVariable("TAMRIK_SCREENSHOT_DIR").isEmpty();
}

inline void keepForReview(const QImage &picture, const QString &name)
{
    if (!reviewShotsWanted())
        return;
    const QString dir = qEnvironmentVariable("TAMRIK_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The whole window of widget.
inline void keepForReview(QWidget *widget, const QString &name)
{
    if (reviewShotsWanted() && widget)
        keepForReview(widget->window()->grab().toImage(), name);
}

} // namespace tamrik::test
