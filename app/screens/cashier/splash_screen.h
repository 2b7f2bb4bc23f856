#pragma once
// The first thing the cashier window shows: the mark and the product name come in, and onDone is called
// once, a fixed time after the splash was first shown. Given to the UI root's splash gate.
#include "screens/cashier/brand_backdrop.h"

#include <functional>

class QLabel;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace tamrik {

inline constexpr int kSplashAnimationMs = 900;
inline constexpr int kSplashDoneMs = 1100;

struct SplashDurations {
    int animationMs = kSplashAnimationMs;
    int doneMs = kSplashDoneMs;
};

class SplashScreen : public BrandBackdrop
{
    Q_OBJECT
public:
    // onDone runs at most once, and never when the splash was removed or hidden before it was due.
    explicit SplashScreen(std::function<void()> onDone, SplashDurations durations = {}, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relabel();

    std::function<void()> _onDone;
    SplashDurations _durations;
    bool _started = false;
    bool _done = false;
    BrandMark *_mark = nullptr;
    QLabel *_name = nullptr;
    QLabel *_subtitle = nullptr;
    QWidget *_content = nullptr;
    QGraphicsOpacityEffect *_fade = nullptr;
    QVariantAnimation *_c = nullptr;
};

} // namespace tamrik
