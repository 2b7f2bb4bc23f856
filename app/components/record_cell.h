#pragma once
// One cell of a records table, as a value: a styled text (with an optional second line), a status pill,
// a row of icon controls, a text button or a drop-down of choices. The table's model and delegate draw
// them; no widget exists per cell (a drop-down's list is made only while it is open).
#include "components/app_icons.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace tamrik {

// An icon control inside a cell (edit, delete...): tapping it runs onTap, never the row's tap.
struct RecordAction {
    AppIcon icon = AppIcon::Settings;
    QString tooltip;
    QColor color = QColor(0x6B7280);
    std::function<void()> onTap;
};

// One entry of a drop-down cell: its text in its colour.
struct RecordChoice {
    QString text;
    QColor color;
};

struct RecordCell {
    enum class Kind { Text, Pill, Outlined, Actions, Button, Choice };

    Kind kind = Kind::Text;
    QString text;
    QColor color;               // invalid: the table's text colour
    int weight = QFont::Normal; // QFont::Weight
    QString subText;            // a second, smaller line under the text; none when empty
    QColor subColor = QColor(0x6B7280);
    int subWeight = QFont::Normal;
    QList<RecordAction> actions; // Kind::Actions only
    // Text that reads left to right whatever the table's direction (phone numbers, e-mail addresses).
    bool leftToRight = false;
    // Kind::Button: tapping its text runs onTap.
    std::function<void()> onTap;
    // Kind::Choice: the entries, the one shown (its text and colour are the cell's), and what a choice
    // runs with the chosen index, also when it is the one shown.
    QList<RecordChoice> choices;
    int chosen = -1;
    std::function<void(int)> onChoose;
    // Button and Choice: false draws the control greyed and ignores taps (a change it sent still runs).
    bool enabled = true;
    // The object name of the drop-down list while it is open.
    QString controlName;

    static RecordCell plain(QString text, QColor color = {}, int weight = QFont::Normal);
    static RecordCell bold(QString text, QColor color = {}) { return plain(std::move(text), color, QFont::ExtraBold); }
    // Plain text that reads left to right (a phone number, an e-mail address).
    static RecordCell leftToRightText(QString text);
    RecordCell withSubLine(QString line, QColor lineColor, int lineWeight = QFont::Normal) const;
    static RecordCell controls(QList<RecordAction> actions);
    // A short code in a small grey-outlined box (a shelf location).
    static RecordCell outlined(QString text);
    static RecordCell button(QString text, std::function<void()> onTap, bool enabled = true);
    // chosen must be an index of choices.
    static RecordCell choice(QString controlName, QList<RecordChoice> choices, int chosen,
                             std::function<void(int)> onChoose, bool enabled = true);

    // What the cell shows as text: the text, and the second line after a line break; for controls their
    // tooltips joined by " · ".
    QString displayText() const;
};

using RecordRow = QList<RecordCell>;

// The small coloured label of a status: 12 px at weight 700 in color, on color at 12 % opacity, corner
// radius 8, inset 8 by 3.
RecordCell statusPill(const QString &text, const QColor &color);
// The same look as a label, for pages that show a status outside a table.
QLabel *statusPillLabel(const QString &text, const QColor &color, QWidget *parent = nullptr);

inline constexpr int kPillFontPx = 12;
inline constexpr int kPillPadX = 8;
inline constexpr int kPillPadY = 3;
inline constexpr int kPillRadius = 8;
inline constexpr double kPillTint = 0.12;
inline constexpr int kOutlinedFontPx = 12;
inline constexpr int kOutlinedRadius = 6;

} // namespace tamrik
