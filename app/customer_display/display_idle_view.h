#pragma once
// The idle screen of the customer display: the store's brand slide, alternating every few seconds with the
// promo slides, under a row of position dots. The slide counter and its timer live while the screen stays;
// every snapshot restarts the interval.
#include "customer_display/display_screen.h"

#include <QTimer>

class QVariantAnimation;

namespace tamrik {

class DisplayLogo;
class DisplayPicture;
class DisplayRule;
class DisplayText;

// The brand slide: logo, store name, a short rule, the welcome line and the promo pill.
class DisplayBrandSlide : public QWidget
{
public:
    explicit DisplayBrandSlide(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);

private:
    DisplayLogo *_logo;
    DisplayText *_store;
    DisplayRule *_rule;
    DisplayText *_welcome;
    DisplayText *_promo;
};

// One promo slide: the store's name, the slide's picture, its title and subtitle.
class DisplayPromoSlide : public QWidget
{
public:
    explicit DisplayPromoSlide(QWidget *parent = nullptr);
    void setSlide(const DisplaySnapshot &snapshot, const PromoSlide &slide, const display_view::Palette &palette);

private:
    DisplayText *_store;
    DisplayPicture *_picture;
    DisplayText *_title;
    DisplayText *_subtitle;
};

// One dot per slide; the current one wide and bright, changes animated.
class DisplayDots : public QWidget
{
public:
    explicit DisplayDots(QWidget *parent = nullptr);
    void setState(int count, int current, const QColor &color);
    int count() const { return _count; }
    int current() const { return _current; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _count = 0;
    int _current = 0;
    int _previous = 0;
    QColor _color;
    double _t = 1.0;
    QVariantAnimation *_animation;
};

class DisplayIdleView : public DisplayScreen
{
public:
    explicit DisplayIdleView(QWidget *parent = nullptr);

    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) override;

    int index() const { return _index; }
    int count() const { return _count; }
    bool timerActive() const { return _timer.isActive(); }
    // "brand", or "promo" and the slide number.
    QString slideIdentity() const { return _identity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arm();
    void tick();
    void showCurrent();
    void placeDots();

    DisplaySnapshot _snapshot;
    display_view::Palette _palette;
    int _index = 0;
    int _count = 1;
    bool _started = false;
    QTimer _timer;
    QString _identity;
    QWidget *_slide = nullptr;
    DisplayDots *_dots;
};

} // namespace tamrik
