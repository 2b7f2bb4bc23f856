#pragma once
// The order's lines on the customer display, painted row by row (only the rows in view), with the bar
// that marks the last added line.
#include "customer_display/display_view_detail.h"

#include <QWidget>

namespace tamrik {

class DisplayOrderLines : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 66;
    static constexpr int kDividerInset = 14;
    static constexpr int kChip = 42;
    static constexpr int kQtyCell = 44;
    static constexpr int kUnitCell = 82;
    static constexpr int kTotalCell = 92;
    static constexpr int kRowPadding = 14;

    explicit DisplayOrderLines(QWidget *parent = nullptr);

    void setLines(const QList<DisplayLine> &lines, const std::optional<QString> &lastAddedKey,
                  const display_view::Palette &palette);
    // The bar's opacity is 1 − pulse: each new key flashes it and fades it out.
    void setPulse(double pulse);
    double barOpacity() const { return 1.0 - _pulse; }
    int contentHeight() const;
    // The lines as shown, their texts cut to what a row can show.
    const QList<DisplayLine> &lines() const { return _lines; }
    // The row's rectangle, for tests and the bar.
    QRect rowRect(int index) const;
    static QString qtyText(const DisplayLine &line);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintRow(QPainter &painter, const DisplayLine &line, const QRect &row) const;

    QList<DisplayLine> _lines;
    std::optional<QString> _lastAddedKey;
    display_view::Palette _palette;
    double _pulse = 0;
    QFont _chipFont;
    QFont _nameFont;
    QFont _notesFont;
    QFont _cellFont;
    QFont _totalFont;
};

} // namespace tamrik
