#pragma once
// The fixed parts of the order screen: the brand panel of the wide layout, the compact header of the
// narrow one, the label above the lines and the totals bar.
#include "customer_display/display_view_detail.h"

#include <QWidget>

namespace tamrik {

class DisplayLogo;
class DisplayRule;
class DisplayText;

class DisplayBrandPanel : public QWidget
{
public:
    explicit DisplayBrandPanel(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    display_view::Palette _palette;
    QString _watermark;
    DisplayLogo *_logo;
    DisplayText *_store;
    DisplayRule *_rule;
    DisplayText *_welcome;
    DisplayText *_promo;
};

class DisplayCompactHeader : public QWidget
{
public:
    explicit DisplayCompactHeader(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _line;
    DisplayLogo *_logo;
    DisplayText *_store;
    DisplayText *_welcome;
};

// "الطلب" at the start, the item count at the end.
class DisplayOrderTopLabel : public QWidget
{
public:
    explicit DisplayOrderTopLabel(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);
    static QString countText(qint64 itemCount);

private:
    DisplayText *_title;
    DisplayText *_count;
};

// The amount due on one baseline: "الإجمالي" at the start, the amount and "ر.س" at the end.
class DisplayTotalRow : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayTotalRow(QWidget *parent = nullptr);
    void setTotal(double total, const QColor &color);
    const QString &amount() const { return _amount; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _amount;
    QColor _color;
    QFont _labelFont;
    QFont _amountFont;
    QFont _suffixFont;
};

class DisplayTotalBar : public QWidget
{
public:
    explicit DisplayTotalBar(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette);
    static QString taxLabel(double rate);
    static QString discountText(double discount);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Mini {
        QWidget *row;
        DisplayText *label;
        DisplayText *value;
    };
    Mini addMini(const QString &name, const QString &label);
    void setMini(const Mini &mini, const QString &value, const QColor &color);

    QColor _bg;
    QColor _ruleColor;
    Mini _subtotal;
    Mini _discount;
    Mini _tax;
    QWidget *_rule;
    DisplayTotalRow *_total;
};

} // namespace tamrik
