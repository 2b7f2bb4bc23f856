#include "theme/button_label.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QStylePainter>

namespace tamrik {
namespace {

// The gap between icon and text, as QPushButton's own size hint counts it.
constexpr int kIconSpacing = 4;

bool drawsItself(const QPushButton *button)
{
    return !button->icon().isNull() && !button->text().isEmpty() && !button->menu();
}

QStyleOptionButton optionOf(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    if (!button->isFlat() && !button->isDown())
        option.state |= QStyle::State_Raised;
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The frame as the style draws it, then the label drawn by the style into a box just as wide as icon, gap and
// text: the style's own placement inside that box leaves nothing to misplace, and its colours still follow
// the sheet's state rules (checked, hovered, disabled).
void paintButton(QPushButton *button)
{
    QStylePainter p(button);
    // A page that keeps its own direction (an Arabic-only page in the English program) is drawn in it.
    p.setLayoutDirection(button->layoutDirection());
    QStyleOptionButton option = optionOf(button);
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics = button->fontMetrics(); // the sheet's font, set on the widget when polished
    const int iconWidth = option.iconSize.width();
    const int room = qMax(0, contents.width() - iconWidth - kIconSpacing);
    option.text = metrics.elidedText(option.text, Qt::ElideRight, room, Qt::TextShowMnemonic);
    const int textWidth = qMin(room, metrics.boundingRect(contents, Qt::TextShowMnemonic, option.text).width());
    const int groupWidth = iconWidth + kIconSpacing + textWidth;
    option.rect =
        QRect(contents.left() + (contents.width() - groupWidth) / 2, contents.top(), groupWidth, contents.height());
    p.drawControl(QStyle::CE_PushButtonLabel, option);
}

class ButtonLabelPainter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !drawsItself(button))
            return false;
        paintButton(button);
        return true;
    }
};

} // namespace

void keepButtonLabelsTogether(QApplication &app)
{
    static QPointer<ButtonLabelPainter> filter; // one per application
    if (filter && filter->parent() == &app)
        return;
    filter = new ButtonLabelPainter(&app);
    app.installEventFilter(filter);
}

} // namespace tamrik
