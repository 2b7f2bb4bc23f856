/*
 * Builds the values that a records table draws, and one widget that shares the pill look. Most
 * factories start from plain(), which passes the text through screenText(), and then set the kind
 * and the fields that kind needs. A cell is a plain value with no link to a widget, so it can be
 * copied and changed freely before it goes into a row.
 */
#include "components/record_cell.h"

#include "core/screen_text.h"

#include <QLabel>
#include <QStringList>

namespace tamrik {

RecordCell RecordCell::plain(QString text, QColor color, int weight)
{
    // An invalid color, the default, stays in the cell; the delegate replaces it with the
    // palette's text colour when it paints.
    RecordCell cell;
    cell.text = screenText(text);
    cell.color = color;
    cell.weight = weight;
    return cell;
}

RecordCell RecordCell::leftToRightText(QString text)
{
    RecordCell cell = plain(std::move(text));
    cell.leftToRight = true;
    return cell;
}

RecordCell RecordCell::withSubLine(QString line, QColor lineColor, int lineWeight) const
{
    // Works on a copy, so the cell it is called on keeps its own look and the call can be chained
    // onto a factory.
    RecordCell cell = *this;
    cell.subText = screenText(line);
    cell.subColor = lineColor;
    cell.subWeight = lineWeight;
    return cell;
}

RecordCell RecordCell::controls(QList<RecordAction> actions)
{
    // Leaves text empty: displayText() takes the words of this kind from the tooltips instead.
    RecordCell cell;
    cell.kind = Kind::Actions;
    cell.actions = std::move(actions);
    return cell;
}

RecordCell RecordCell::outlined(QString text)
{
    RecordCell cell = plain(std::move(text));
    cell.kind = Kind::Outlined;
    return cell;
}

RecordCell RecordCell::button(QString text, std::function<void()> onTap, bool enabled)
{
    RecordCell cell = plain(std::move(text));
    cell.kind = Kind::Button;
    cell.onTap = std::move(onTap);
    cell.enabled = enabled;
    return cell;
}

RecordCell RecordCell::choice(QString controlName, QList<RecordChoice> choices, int chosen,
                              std::function<void(int)> onChoose, bool enabled)
{
    // The reference points into choices, so its text and colour are copied into the cell before
    // the list is moved. An empty list has no valid chosen.
    const RecordChoice &shown = choices.at(chosen);
    RecordCell cell = plain(shown.text, shown.color, QFont::Bold);
    cell.kind = Kind::Choice;
    cell.choices = std::move(choices);
    cell.chosen = chosen;
    cell.onChoose = std::move(onChoose);
    cell.enabled = enabled;
    cell.controlName = std::move(controlName);
    return cell;
}

QString RecordCell::displayText() const
{
    // Tooltips "Edit" and "Delete" give "Edit · Delete".
    if (kind == Kind::Actions) {
        QStringList tips;
        for (const RecordAction &action : actions)
            tips.append(action.tooltip);
        return tips.join(QStringLiteral(" · "));
    }
    return subText.isEmpty() ? text : text + QLatin1Char('\n') + subText;
}

RecordCell statusPill(const QString &text, const QColor &color)
{
    RecordCell cell = RecordCell::plain(text, color, QFont::Bold);
    cell.kind = RecordCell::Kind::Pill;
    return cell;
}

QLabel *statusPillLabel(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("statusPill"));
    QColor tint = color;
    tint.setAlphaF(kPillTint);
    // CSS padding takes the vertical value first, so kPillPadY comes before kPillPadX: "3px 8px".
    // The tint is written with its alpha, the text colour without.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; "
                                        "font-size: %6px; font-weight: 700; }")
                             .arg(color.name(), tint.name(QColor::HexArgb))
                             .arg(kPillRadius)
                             .arg(kPillPadY)
                             .arg(kPillPadX)
                             .arg(kPillFontPx));
    // Maximum keeps a layout from stretching the pill wider than its text and padding.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

} // namespace tamrik
