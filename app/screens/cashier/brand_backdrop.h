#pragma once
// The product's orange gradient behind the splash and the login form, and the brand's mark tile.
#include <QWidget>

namespace tamrik {

inline constexpr QRgb kBrandOrange = 0xFFF97316;

class BrandBackdrop : public QWidget
{
public:
    explicit BrandBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded tile with the point-of-sale icon; solid white with an orange icon, or translucent with a white one.
class BrandMark : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double markScale READ markScale WRITE setMarkScale)
public:
    enum class Style { Solid, Translucent };
    BrandMark(Style style, int size, QWidget *parent = nullptr);
    double markScale() const { return _scale; }
    void setMarkScale(double scale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style _style;
    int _size;
    double _scale = 1.0;
};

} // namespace tamrik
