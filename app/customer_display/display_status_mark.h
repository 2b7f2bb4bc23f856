#pragma once
// The round marks of the payment and paid cards: a turning ring around a card outline while a payment
// waits, a circle with a check mark or a cross when it has ended.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tamrik {

class DisplayStatusMark : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { waiting, check, cross };
    // size: the mark's square; glyph: the check or cross size inside it.
    DisplayStatusMark(int size, int glyph, QWidget *parent = nullptr);
    void setMark(Kind kind, const QColor &color);
    Kind kind() const { return _kind; }
    const QColor &color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _glyph;
    Kind _kind = Kind::check;
    QColor _color;
    double _angle = 0;
    QVariantAnimation *_spin = nullptr;
};

} // namespace tamrik
