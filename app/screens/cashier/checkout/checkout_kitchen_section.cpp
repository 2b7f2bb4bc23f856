/*
 * Lets the cashier choose how a kitchen order is served and, for dine-in, type its table number.
 * The constructor makes one button per order type, keyed by the value that goes into the sale, and
 * each click runs choose, which stores the type and restyles the section. The page reads the type
 * and the table text when it issues the sale.
 */
#include "screens/cashier/checkout/checkout_kitchen_section.h"

#include "components/ui_text.h"
#include "core/digit_formatters.h"
#include "screens/cashier/checkout/checkout_field_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {
const char kChosen[] = "QPushButton { background: #F97316; color: white; border: 1px solid #F97316;"
                       " border-radius: 10px; padding: 8px; font-weight: 600; }";
const char kOther[] = "QPushButton { background: white; color: #111827; border: 1px solid #D1D5DB;"
                      " border-radius: 10px; padding: 8px; }";
} // namespace

CheckoutKitchenSection::CheckoutKitchenSection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kdsSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QLabel(uiText(this, QStringLiteral("Send to kitchen"), QStringLiteral("إرسال للمطبخ")), this);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    column->addWidget(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // value is the order type as stored and also ends the button's object name; the two other
    // texts are only shown.
    const struct {
        const char *value;
        const char *english;
        const char16_t *arabic;
    } kinds[] = {
        {"dine_in", "Dine-in", u"محلي"}, {"takeaway", "Takeaway", u"سفري"}, {"delivery", "Delivery", u"توصيل"}};
    for (const auto &k : kinds) {
        // Each button's handler keeps its own copy, which outlives the loop.
        const QString value = QLatin1String(k.value);
        auto *button = new QPushButton(uiText(this, QLatin1String(k.english), QString::fromUtf16(k.arabic)), this);
        button->setObjectName(QStringLiteral("orderType_") + value);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        row->addWidget(button, 1);
        _buttons.insert(value, button);
    }
    column->addLayout(row);

    _tableLabel = new QLabel(uiText(this, QStringLiteral("Table number"), QStringLiteral("رقم الطاولة")), this);
    _tableLabel->setStyleSheet(QLatin1String(kCheckoutCaptionStyle));
    column->addWidget(_tableLabel);
    _table = new QLineEdit(this);
    _table->setObjectName(QStringLiteral("tableNumber"));
    _table->setLayoutDirection(Qt::LeftToRight);
    _table->setInputMethodHints(Qt::ImhDigitsOnly);
    _table->setStyleSheet(QLatin1String(kCheckoutFieldStyle));
    attachFormatter(_table, std::make_shared<WesternDigitsFormatter>(false));
    column->addWidget(_table);
    _tableLabel->setBuddy(_table);
    // Runs last, because choose touches the buttons, the caption and the field; it makes their
    // looks agree with the default type from the start.
    choose(_orderType);
}

// Returns the text even while the field is disabled, so it has a meaning only together with
// orderType.
QString CheckoutKitchenSection::tableText() const
{
    return _table->text();
}

void CheckoutKitchenSection::choose(const QString &type)
{
    _orderType = type;
    // Restyles every button instead of the old and the new one, so exactly one looks chosen
    // whatever was chosen before.
    for (auto it = _buttons.cbegin(); it != _buttons.cend(); ++it)
        it.value()->setStyleSheet(QLatin1String(it.key() == type ? kChosen : kOther));
    // Disabled, not hidden: the fields below must not move under a finger on its way to them.
    const bool dineIn = type == QStringLiteral("dine_in");
    // Both style sheets have a :disabled rule, so this also greys the caption and the field.
    _tableLabel->setEnabled(dineIn);
    _table->setEnabled(dineIn);
}

} // namespace tamrik
