#pragma once
// Small painted pieces of the customer display's screens: a short rule, a framed card, a picture fitted
// into a rounded box, and the cross-fade of one look into the next.
#include "customer_display/display_view_detail.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <chrono>

namespace tamrik {

class DisplayText;

// A filled bar of fixed size (the rules under titles).
class DisplayRule : public QWidget
{
public:
    DisplayRule(QSize size, QWidget *parent = nullptr);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};

// The payment and paid card: a surface with a 1-pixel border and corner radius 16.
class DisplayCard : public QWidget
{
public:
    static constexpr int kMaxWidth = 440;
    static constexpr int kRadius = 16;
    explicit DisplayCard(QWidget *parent = nullptr);
    void setColors(const QColor &surface, const QColor &border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _surface;
    QColor _border;
};

// The store's lines of the brand slide and the brand panel: title, rule, welcome and promo line.
struct BrandTexts {
    DisplayText *store;
    class DisplayRule *rule;
    DisplayText *welcome;
    DisplayText *promo;
    void show(const DisplaySnapshot &snapshot, const display_view::Palette &palette, const QString &title) const;
};

// Lays card out in the middle of screen, as wide as it may be, with at least 32 px around it.
void centreCard(QWidget *screen, DisplayCard *card);

// A picture scaled to fit inside and clipped to a corner radius; nothing when the picture is null.
class DisplayPicture : public QWidget
{
public:
    DisplayPicture(int radius, QWidget *parent = nullptr);
    // Decodes only when the text differs from the last one; a text that gives no picture shows nothing.
    void setDataUri(const QString &dataUri);
    const QImage &image() const { return _image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _radius;
    QString _source;
    QImage _image;
};

// Lays a picture of what target showed over it and fades it out, so the new look shows through.
void crossFade(QWidget *target, const QPixmap &before, std::chrono::milliseconds duration);

} // namespace tamrik
