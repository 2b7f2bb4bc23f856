/*
 * Lets the user pick a product's options and answers with the unit price and the chosen names. The
 * constructor builds one OptionRow per option, and what is chosen lives in _chosen, a list of
 * option ids per group id. A tap goes to _toggle, which changes that list and calls refresh();
 * refresh() pushes the state back to the rows, the unit price and the Add button. _calc derives
 * the price difference, the names and whether a required group is missing from _chosen, for both
 * refresh() and choice(). showModifierPicker opens the dialog and reads choice() once it is
 * accepted.
 */
#include "components/modifier_picker.h"

#include "components/dialog_result.h"
#include "components/fitted_scroll_area.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/money.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr QRgb kOrange = 0xFFF97316;
constexpr QRgb kAmber = 0xFFD97706;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kGrey = 0xFF6B7280;
constexpr int kContentWidth = 380;
constexpr int kMaxListHeight = 420;
// Between the list's texts and its scroll bar, on whichever side the bar stands.
constexpr int kBarGap = 12;
// Cairo's Arabic letters reach a little past their advance ("اختر واحداً" ends in a wide alef with its
// tanween): a margin inside each label keeps that ink from being clipped at the label's edge.
constexpr int kInkOverhang = 3;

// name() gives #rrggbb without the alpha, the form the style sheets below take.
QString colour(QRgb rgb)
{
    return QColor::fromRgba(rgb).name();
}

// The radio mark or check box in front of an option.
class Mark : public QWidget
{
public:
    Mark(bool multiple, QWidget *parent) : QWidget(parent), _multiple(multiple) { setFixedSize(20, 20); }
    void setChecked(bool checked)
    {
        _checked = checked;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 20 by 20 widget leaves a 16 by 16 box, so the 2 wide pen is not clipped. The radio
        // dot, 4 further in, is 8 across.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QColor on = QColor::fromRgba(kOrange);
        if (_multiple) {
            p.setPen(QPen(_checked ? on : QColor::fromRgba(kGrey), 2));
            p.setBrush(_checked ? on : Qt::transparent);
            p.drawRoundedRect(box, 3, 3);
            if (_checked) {
                p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({{6, 10}, {9, 13}, {14, 7}}));
            }
        } else {
            p.setPen(QPen(_checked ? on : QColor::fromRgba(kGrey), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
            if (_checked) {
                p.setPen(Qt::NoPen);
                p.setBrush(on);
                p.drawEllipse(box.adjusted(4, 4, -4, -4));
            }
        }
    }

private:
    bool _multiple;
    bool _checked = false;
};

// One option row, the whole of it tappable: a checkable button, so a screen reader meets a radio button in a
// choose-one group and a check box otherwise, with its checked state, and the keyboard reaches it. What is
// chosen is the picker's to say; a press only asks.
class OptionRow : public QAbstractButton
{
public:
    OptionRow(const ModifierOption &option, bool multiple, std::function<void()> onTap, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setAutoExclusive(!multiple); // what makes a checkable button a radio button to accessibility
        setText(option.name);
        // clicked comes with a tap, a key or click(), not with setChecked, so refreshing the rows
        // through showChecked does not lead back into _toggle.
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 6, 4, 6);
        _mark = new Mark(multiple, this);
        row->addWidget(_mark);
        auto *name = new QLabel(option.name, this);
        row->addWidget(name, 1);
        // An option that leaves the price as it is gets no price label and no accessible
        // description.
        if (option.priceDelta != 0) {
            const bool up = option.priceDelta > 0;
            auto *price = new QLabel(moneyDeltaText(option.priceDelta, uiIsEnglish(this)), this);
            price->setObjectName(QStringLiteral("modOptionPrice"));
            price->setStyleSheet(QStringLiteral("color: %1;").arg(colour(up ? kOrange : kRed)));
            row->addWidget(price);
            setAccessibleDescription(price->text());
        }
    }
    void showChecked(bool checked)
    {
        // An exclusive button refuses to be unchecked by itself, and a choose-one group may end with none.
        const bool exclusive = autoExclusive();
        // With exclusivity off, checking this row leaves its siblings as they are: refresh() has
        // to call showChecked on each row, not only on the one that changed.
        setAutoExclusive(false);
        setChecked(checked);
        setAutoExclusive(exclusive);
        _mark->setChecked(checked);
    }

protected:
    // A click would otherwise flip the check mark by itself; with this left empty the mark changes
    // through showChecked, from what _chosen holds.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(kOrange), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    Mark *_mark;
};

} // namespace

// _groups and _base are read from the member because the parameter has been moved from by then, so
// _product has to stay declared before them.
ModifierPickerDialog::ModifierPickerDialog(Product product, bool english, QWidget *parent)
    : QDialog(parent), _product(std::move(product)), _groups(_product.modifierGroups), _base(_product.sellingPrice)
{
    setObjectName(QStringLiteral("modifierPicker"));
    auto t = [english](const char16_t *en, const char16_t *ar) {
        return english ? QString::fromUtf16(en) : QString::fromUtf16(ar);
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 14);
    auto *title = new QLabel(_product.name, this);
    title->setObjectName(QStringLiteral("modTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    // The title and the buttons stand on the rows' inset beside the scroll bar.
    title->setContentsMargins(kBarGap + kInkOverhang, 0, kBarGap + kInkOverhang, 0);
    outer->addWidget(title);

    auto *scroll = new FittedScrollArea(kMaxListHeight, this);
    scroll->setObjectName(QStringLiteral("modList"));
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kBarGap, 0, kBarGap, 0);
    for (const ModifierGroup &group : _groups) {
        // A selection type other than this one makes a choose-one group, here and in _toggle.
        const bool multiple = group.selectionType == QStringLiteral("multiple");
        auto *header = new QHBoxLayout;
        auto *name = new QLabel(group.name, content);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        header->addWidget(name);
        if (group.required) {
            auto *pill = new QLabel(t(u"Required", u"مطلوب"), content);
            pill->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 9px; padding: 0 8px;")
                                    .arg(colour(kAmber)));
            header->addWidget(pill);
        }
        header->addStretch(1);
        auto *hint = new QLabel(
            multiple ? t(u"Choose what you want", u"اختر ما تريد") : t(u"Choose one", u"اختر واحداً"), content);
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(colour(kGrey)));
        header->addWidget(hint);
        column->addLayout(header);
        // A group's rows share a parent of their own: exclusive buttons are exclusive among their siblings.
        auto *options = new QWidget(content);
        auto *optionColumn = new QVBoxLayout(options);
        optionColumn->setContentsMargins(0, 0, 0, 0);
        for (const ModifierOption &option : group.options) {
            // The lambda holds its own copies of the group and the id, so a tap does not depend on
            // the loop's references.
            auto *row = new OptionRow(
                option, multiple, [this, group, id = option.id] { _toggle(group, id); }, options);
            // refresh() finds the row again by this name, so both places must build it the same
            // way and one pair of ids must name one row.
            row->setObjectName(QStringLiteral("modOption_%1_%2").arg(group.id, option.id));
            optionColumn->addWidget(row);
        }
        column->addWidget(options);
        auto *divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
        column->addWidget(divider);
    }
    auto *priceRow = new QHBoxLayout;
    auto *priceLabel = new QLabel(t(u"Unit price", u"سعر الوحدة"), content);
    priceLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour(kGrey)));
    priceRow->addWidget(priceLabel);
    priceRow->addStretch(1);
    _unitPrice = new QLabel(content);
    _unitPrice->setObjectName(QStringLiteral("modUnitPrice"));
    _unitPrice->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(colour(kOrange)));
    priceRow->addWidget(_unitPrice);
    column->addLayout(priceRow);
    column->addStretch(1);
    // The search goes through all descendants, the rows' labels included, so it runs after the
    // last label is made.
    for (QLabel *label : content->findChildren<QLabel *>())
        label->setContentsMargins(kInkOverhang, 0, kInkOverhang, 0);
    scroll->setWidget(content);
    // The content keeps its 380 and its gaps beside the scroll bar, which stands on the left in Arabic.
    scroll->setMinimumWidth(kContentWidth + 2 * kBarGap + scroll->verticalScrollBar()->sizeHint().width());
    // Only the options and the unit price scroll; the title and the buttons stay in sight.
    outer->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(kBarGap, 0, kBarGap, 0);
    actions->addStretch(1);
    auto *cancel = new QPushButton(t(u"Cancel", u"إلغاء"), this);
    cancel->setObjectName(QStringLiteral("modCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    _add = new QPushButton(t(u"Add to invoice", u"إضافة للفاتورة"), this);
    _add->setObjectName(QStringLiteral("modAdd"));
    _add->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px; padding: 8px 18px;"
                       " font-weight: bold; }")
            .arg(colour(kOrange)) +
        AppTheme::disabledButtonRule(QStringLiteral("#FDBA74")));
    connect(_add, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(_add);
    outer->addLayout(actions);
    // Needs the rows, _unitPrice and _add in place, so it comes last. It fills in the starting
    // price and disables Add while a required group has no choice.
    refresh();
}

// In a multiple group a tap adds the id or takes it out: with a chosen, tapping b gives a and b,
// and tapping a then leaves b. In a choose-one group it replaces the choice, and a tap on the
// chosen option leaves none, even in a required group, which then disables Add.
void ModifierPickerDialog::_toggle(const ModifierGroup &group, const QString &optionId)
{
    QStringList current = _chosen.value(group.id);
    if (group.selectionType == QStringLiteral("multiple")) {
        if (current.contains(optionId))
            current.removeAll(optionId);
        else
            current.append(optionId);
    } else {
        current = current.contains(optionId) ? QStringList() : QStringList{optionId};
    }
    _chosen.insert(group.id, current);
    refresh();
}

// Goes through the product's groups and options, not the order of taps, so the same choice gives
// the same names in the same order. Differences add up: +10 and -4 give a delta of 6. One required
// group without a choice is enough to set missing.
ModifierPickerDialog::Calc ModifierPickerDialog::_calc() const
{
    Calc calc;
    for (const ModifierGroup &group : _groups) {
        const QStringList chosen = _chosen.value(group.id);
        if (group.required && chosen.isEmpty())
            calc.missing = true;
        for (const ModifierOption &option : group.options) {
            if (chosen.contains(option.id)) {
                calc.labels.append(option.name);
                calc.delta += option.priceDelta;
            }
        }
    }
    return calc;
}

ModifierChoice ModifierPickerDialog::choice() const
{
    const Calc calc = _calc();
    // The price stops at zero: a base of 10 with a delta of -15 gives 0, not -5. refresh() shows
    // the price by the same rule, so the two must change together.
    return {std::max(0.0, _base + calc.delta), calc.labels.join(QStringLiteral(" · "))};
}

void ModifierPickerDialog::refresh()
{
    for (const ModifierGroup &group : _groups) {
        const QStringList chosen = _chosen.value(group.id);
        for (const ModifierOption &option : group.options) {
            auto *row = findChild<QAbstractButton *>(QStringLiteral("modOption_%1_%2").arg(group.id, option.id));
            // The cast relies on only option rows bearing such names; a name not found stays null
            // and is skipped.
            if (auto *optionRow = static_cast<OptionRow *>(row))
                optionRow->showChecked(chosen.contains(option.id));
        }
    }
    const Calc calc = _calc();
    _unitPrice->setText(moneyText(std::max(0.0, _base + calc.delta), uiIsEnglish(this)));
    _add->setEnabled(!calc.missing);
}

// Gives no choice when there is no overlay, on Cancel, and when the dialog is destroyed first.
QCoro::Task<std::optional<ModifierChoice>> showModifierPicker(QWidget *context, Product product, QWidget *keepInSight)
{
    WindowOverlay *overlay = WindowOverlay::of(context);
    if (!overlay)
        co_return std::nullopt;
    QPointer<ModifierPickerDialog> dialog = new ModifierPickerDialog(std::move(product), uiIsEnglish(context));
    overlay->openDialog(dialog, {.keepInSight = keepInSight});
    const std::optional<int> result = co_await dialogFinished(dialog);
    // Accepted alone is not enough: choice() reads the dialog's members, so the dialog must still
    // exist when the coroutine goes on.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->choice();
}

} // namespace tamrik
