#pragma once
// A screen scaled as Windows scales it at 120 or 144 DPI (125 %, 150 %), for the windows made while the
// scope lives: what QT_SCALE_FACTOR does for a whole program, here for one test of the screens' program.
#include <QGuiApplication>
#include <QScreen>

#include <QtGui/private/qhighdpiscaling_p.h>

namespace tamrik::test {

class ScreenScaleScope
{
public:
    explicit ScreenScaleScope(qreal factor) { QHighDpiScaling::setGlobalFactor(factor); }
    ~ScreenScaleScope() { QHighDpiScaling::setGlobalFactor(1.0); }
    ScreenScaleScope(const ScreenScaleScope &) = delete;
    ScreenScaleScope &operator=(const ScreenScaleScope &) = delete;
};

// The window of 1280x720 device-independent pixels that a Windows desktop of 1920x1080 at 144 DPI leaves
// a maximised program: its client area, in logical pixels.
inline constexpr QSize kClientAt144Dpi{1273, 695};

} // namespace tamrik::test
