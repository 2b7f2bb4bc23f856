/*
 * Builds the parts that stay in place around the order's lines and refreshes each from the same
 * snapshot and palette. Constructors create the child widgets and layouts once; setSnapshot then
 * changes texts, colours and visibility, and keeps what the paint handlers need later.
 * Backgrounds, the watermark, the header's bottom line and the total are painted by hand, while
 * the other texts are child widgets. The totals bar passes its amount and colour on to a
 * DisplayTotalRow, which lays out its three texts itself.
 */
#include "customer_display/display_order_parts.h"

#include "customer_display/display_logo.h"
#include "customer_display/display_pieces.h"
#include "customer_display/display_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tamrik {

using namespace display_view;

namespace {

const QString kOrderFallbackTitle = QStringLiteral("طلبك");

// Gives the panel and the header the same title, so an empty store name never leaves either
// without one.
QString titleOf(const DisplaySnapshot &s)
{
    return s.storeName.isEmpty() ? kOrderFallbackTitle : s.storeName;
}

} // namespace

DisplayBrandPanel::DisplayBrandPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrandPanel"));
    // The panel's logo asks for the brand surface treatment; the compact header's logo passes
    // false.
    _logo = new DisplayLogo(84, true, this);
    _store = new DisplayText(QStringLiteral("panelStoreName"), displayFont(26, 600), this);
    _store->setAlignment(Qt::AlignRight);
    _store->setMaxLines(2);
    _rule = new DisplayRule(QSize(30, 2), this);
    _welcome = new DisplayText(QStringLiteral("panelWelcome"), displayFont(17, 400), this);
    _welcome->setAlignment(Qt::AlignRight);
    _welcome->setMaxLines(3);
    _promo = new DisplayText(QStringLiteral("panelPromo"), displayFont(14, 500), this);
    _promo->setAlignment(Qt::AlignRight);
    _promo->setMaxLines(3);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(36, 40, 36, 36);
    column->setSpacing(0);
    column->addWidget(_logo, 0, Qt::AlignLeading);
    // The logo widget includes 16 px of shadow space below its frame, so 2 px more puts the name
    // 18 px under the visible frame.
    column->addSpacing(18 - DisplayLogo::kShadowMargin);
    column->addWidget(_store);
    column->addSpacing(12);
    column->addWidget(_rule, 0, Qt::AlignLeading);
    column->addSpacing(12);
    column->addWidget(_welcome);
    // The stretch takes the spare height and pushes the promo text to the bottom.
    column->addStretch(1);
    column->addWidget(_promo);
}

void DisplayBrandPanel::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    _palette = p;
    // Taken from the store name itself and not from the fallback title. It is kept because
    // paintEvent has no access to the snapshot.
    _watermark = storeInitial(s.storeName);
    _logo->setSnapshot(s, p);
    BrandTexts{_store, _rule, _welcome, _promo}.show(s, p, titleOf(s));
    update();
}

void DisplayBrandPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _palette.panel);
    // The store's initial as a faint watermark, cut by the panel's bottom right corner.
    const QFont font = displayFont(240, 700);
    painter.setFont(font);
    painter.setPen(withOpacity(_palette.isBrand ? QColor(Qt::white) : _palette.text, 0.04));
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(_watermark);
    const double h = metrics.height();
    // The box reaches 40 px past the right edge and 56 px past the bottom, and the widget's own
    // clipping cuts the letter. In a panel 300 px wide, a letter 150 px wide starts at x = 190 and
    // would end at 340.
    painter.drawText(QRectF(width() + 40 - w, height() + 56 - h, w, h), Qt::AlignCenter, _watermark);
}

DisplayCompactHeader::DisplayCompactHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompactHeader"));
    _logo = new DisplayLogo(42, false, this);
    _store = new DisplayText(QStringLiteral("headerStoreName"), displayFont(19, 600), this);
    _store->setAlignment(Qt::AlignRight);
    // Ignored drops the name's own width from the layout's demands, so a long name can't widen the
    // header; it gets the space left beside the logo and the welcome text.
    _store->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _welcome = new DisplayText(QStringLiteral("headerWelcome"), displayFont(13, 400), this);
    _welcome->setAlignment(Qt::AlignLeft);

    auto *row = new QHBoxLayout(this);
    // Margins are not mirrored: the logo (with its shadow space) sits at the right.
    row->setContentsMargins(20, 0, 20 - DisplayLogo::kShadowMargin, 0);
    row->setSpacing(12);
    row->addWidget(_logo);
    row->addWidget(_store, 1);
    row->addWidget(_welcome);
}

void DisplayCompactHeader::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    // The line colour is the one palette value paintEvent needs, so the rest isn't kept.
    _line = p.line;
    _logo->setSnapshot(s, p);
    _store->setText(titleOf(s));
    _store->setColor(p.text);
    _welcome->setText(s.welcomeMessage);
    _welcome->setColor(p.muted);
    update();
}

void DisplayCompactHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn inside the widget on its last pixel row, so it adds nothing to the header's height.
    painter.fillRect(QRect(0, height() - 1, width(), 1), _line);
}

DisplayOrderTopLabel::DisplayOrderTopLabel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderTopLabel"));
    QFont titleFont = displayFont(13, 600);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    _title = new DisplayText(QStringLiteral("orderTitle"), titleFont, this);
    _title->setText(QStringLiteral("الطلب"));
    _title->setAlignment(Qt::AlignRight);
    _count = new DisplayText(QStringLiteral("orderCount"), displayFont(12.5, 400), this);
    _count->setAlignment(Qt::AlignLeft);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 8);
    row->addWidget(_title);
    row->addStretch(1);
    row->addWidget(_count);
}

QString DisplayOrderTopLabel::countText(qint64 itemCount)
{
    // A count of 1 takes the first form; every other count, 0 included, takes the second.
    return QString::number(itemCount) + (itemCount == 1 ? QStringLiteral(" صنف") : QStringLiteral(" أصناف"));
}

void DisplayOrderTopLabel::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    _title->setColor(p.muted);
    _count->setText(countText(s.itemCount()));
    _count->setColor(p.faint);
}

DisplayTotalRow::DisplayTotalRow(QWidget *parent)
    : QWidget(parent), _labelFont(displayFont(15, 500)), _amountFont(displayFont(30, 500)),
      _suffixFont(displayFont(14, 400))
{
    setObjectName(QStringLiteral("totalRow"));
    _amountFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    // A fixed vertical policy holds the row at the height from sizeHint, so spare height in the
    // bar does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DisplayTotalRow::setTotal(double total, const QColor &color)
{
    // Formatted once here and reused by each repaint. A repaint is enough, as the size hint
    // depends on the font and not on the amount.
    _amount = _money(total);
    _color = color;
    update();
}

QSize DisplayTotalRow::sizeHint() const
{
    // The amount has the largest of the three fonts, so its height covers the others. The 200 px
    // width is a preference, not a limit.
    return QSize(200, int(QFontMetricsF(_amountFont).height()));
}

void DisplayTotalRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF amountMetrics(_amountFont);
    // Centres the amount's ascent and descent in the row; the smaller texts then share this
    // baseline. With height 40, ascent 30 and descent 8 it is (40 + 30 - 8) / 2 = 31, leaving 1 px
    // above and below.
    const double baseline = (height() + amountMetrics.ascent() - amountMetrics.descent()) / 2;
    painter.setFont(_labelFont);
    painter.setPen(withOpacity(_color, 0.85));
    const QString label = QStringLiteral("الإجمالي");
    // Drawing from a point starts at the text's left end, so the label's width is subtracted to
    // make it end at the right edge.
    painter.drawText(QPointF(width() - QFontMetricsF(_labelFont).horizontalAdvance(label), baseline), label);
    // At the end (the left): the amount, 7 px, then "ر.س" further left.
    const QString suffix = QStringLiteral("ر.س");
    const double suffixWidth = QFontMetricsF(_suffixFont).horizontalAdvance(suffix);
    painter.setFont(_suffixFont);
    painter.setPen(withOpacity(_color, 0.6));
    painter.drawText(QPointF(0, baseline), suffix);
    painter.setFont(_amountFont);
    painter.setPen(_color);
    // A suffix 20 px wide puts the amount at x = 27.
    painter.drawText(QPointF(suffixWidth + 7, baseline), _amount);
}

DisplayTotalBar::DisplayTotalBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TotalBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 18);
    column->setSpacing(4);
    _subtotal = addMini(QStringLiteral("subtotalRow"), QStringLiteral("المجموع"));
    _discount = addMini(QStringLiteral("discountRow"), QStringLiteral("الخصم"));
    // The label stays empty here because it contains the rate, which arrives with the snapshot.
    _tax = addMini(QStringLiteral("taxRow"), QString());
    column->addWidget(_subtotal.row);
    column->addWidget(_discount.row);
    column->addWidget(_tax.row);
    // The layout already adds its 4 px spacing between the neighbouring widgets, so 7 more makes
    // 11 px on this side of the rule. Changing setSpacing means changing both of these terms.
    column->addSpacing(11 - 4);
    _rule = new QWidget(this);
    _rule->setFixedHeight(1);
    // A plain widget shows its palette's Window colour only when it fills its background;
    // setSnapshot sets that colour.
    _rule->setAutoFillBackground(true);
    column->addWidget(_rule);
    column->addSpacing(11 - 4);
    _total = new DisplayTotalRow(this);
    column->addWidget(_total);
}

// Builds one label and value row and returns pointers to it. The row belongs to this bar and the
// texts to the row, so Mini owns nothing. The caller must still add the row to the column.
DisplayTotalBar::Mini DisplayTotalBar::addMini(const QString &name, const QString &label)
{
    auto *row = new QWidget(this);
    row->setObjectName(name);
    auto *labelText = new DisplayText(name + QStringLiteral("Label"), displayFont(13, 400), row);
    labelText->setText(label);
    labelText->setAlignment(Qt::AlignRight);
    auto *valueText = new DisplayText(name + QStringLiteral("Value"), displayFont(13, 500), row);
    valueText->setAlignment(Qt::AlignLeft);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(labelText);
    layout->addStretch(1);
    layout->addWidget(valueText);
    return {row, labelText, valueText};
}

void DisplayTotalBar::setMini(const Mini &mini, const QString &value, const QColor &color)
{
    mini.label->setColor(color);
    mini.value->setColor(color);
    mini.value->setText(value);
}

QString DisplayTotalBar::taxLabel(double rate)
{
    return QStringLiteral("ضريبة القيمة المضافة (") + _ratePct(rate) + QStringLiteral("%)");
}

QString DisplayTotalBar::discountText(double discount)
{
    // The sign is part of the text, a true minus character (U+2212) and not a hyphen, so the
    // discount is passed as a positive amount.
    return QStringLiteral("\u2212 ") + amountText(discount);
}

void DisplayTotalBar::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    _bg = p.totalBg;
    const QColor mini = withOpacity(p.totalFg, 0.6);
    setMini(_subtotal, amountText(s.subtotal), mini);
    setMini(_discount, discountText(s.discount), mini);
    // The layout skips a hidden row together with its spacing, so the bar closes up without a gap.
    // The value is set beforehand even when it won't be seen.
    _discount.row->setVisible(s.discount > 0);
    _tax.label->setText(taxLabel(s.taxRate));
    setMini(_tax, amountText(s.tax), mini);
    // The flag decides and not the amount: a tax of 0 is still listed when showTax is set.
    _tax.row->setVisible(s.showTax);
    // palette() can't be changed in place, so a copy gets the new Window colour and is set back.
    QPalette rulePalette = _rule->palette();
    rulePalette.setColor(QPalette::Window, withOpacity(p.totalFg, 0.12));
    _rule->setPalette(rulePalette);
    _total->setTotal(s.total, p.totalFg);
    update();
}

void DisplayTotalBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _bg);
}

} // namespace tamrik
