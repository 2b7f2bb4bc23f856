#include "components/pickers.h"

#include "components/app_icons.h"
#include "components/dialog_result.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tamrik {

namespace {

// A titled dialog around one input, with Cancel and OK; OK accepts, everything else dismisses.
QDialog *pickerDialog(QWidget *host, const QString &objectName, const QString &title, QWidget *input)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setLayoutDirection(uiIsEnglish(host) ? Qt::LeftToRight : Qt::RightToLeft);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);
    auto *heading = new QLabel(title, dialog);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    column->addWidget(heading);
    input->setParent(dialog);
    column->addWidget(input);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(uiText(host, QStringLiteral("Cancel"), QStringLiteral("إلغاء")),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    QPushButton *ok =
        buttons->addButton(uiText(host, QStringLiteral("OK"), QStringLiteral("موافق")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("pickerOk"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog;
}

// In Arabic the calendar speaks Arabic and keeps the week as Saudi shops do: from Saturday, with Friday and
// Saturday as the weekend. English keeps the toolkit's own calendar. The Gulf locale of the Emirates has the
// Saudi month and day names with Latin digits, as every other number the program shows: the Saudi one writes
// the year in Arabic-Indic digits above days in Latin ones.
void speakPageLanguage(QCalendarWidget *calendar, bool english)
{
    if (english)
        return;
    calendar->setLocale(QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates));
    calendar->setFirstDayOfWeek(Qt::Saturday);
    QTextCharFormat weekend;
    weekend.setForeground(QColor(Qt::red));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto weekday = Qt::DayOfWeek(day);
        const bool off = weekday == Qt::Friday || weekday == Qt::Saturday;
        calendar->setWeekdayTextFormat(weekday, off ? weekend : QTextCharFormat());
    }
}

// The calendar's month arrows in the program's own white arrows on its orange bar, flat: the toolkit's are green
// icons, raised in a white box while the pointer rests on them. The calendar puts its own icons back whenever
// its direction or style changes.
class ThemedCalendar final : public QCalendarWidget
{
public:
    ThemedCalendar()
    {
        setStyleSheet(
            QStringLiteral("QToolButton#qt_calendar_prevmonth, QToolButton#qt_calendar_nextmonth {"
                           " background: transparent; border: none; border-radius: 8px; padding: 2px; }"
                           " QToolButton#qt_calendar_prevmonth:hover, QToolButton#qt_calendar_nextmonth:hover {"
                           " background: rgba(255, 255, 255, 0.2); }"));
        showArrows();
    }

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QCalendarWidget::event(event);
        if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
            showArrows();
        return handled;
    }

private:
    // Earlier months lie on the start side of the line.
    void showArrows()
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (const auto &[name, towardsStart] :
             {std::pair{"qt_calendar_prevmonth", true}, std::pair{"qt_calendar_nextmonth", false}})
            if (auto *button = findChild<QToolButton *>(QLatin1String(name))) {
                const bool left = towardsStart != rtl;
                button->setIcon(appIcon(left ? AppIcon::ArrowLeft : AppIcon::ArrowRight, Qt::white, 20));
                button->setIconSize(QSize(20, 20));
            }
    }
};

// Opens the dialog in host's window and gives read() of the accepted dialog, or none.
template <typename T, typename Read> QCoro::Task<std::optional<T>> runPicker(QWidget *host, QDialog *dialog, Read read)
{
    WindowOverlay *overlay = WindowOverlay::of(host);
    if (!overlay) {
        delete dialog;
        co_return std::nullopt;
    }
    // The value is read while finished() is delivered: the overlay deletes the dialog afterwards.
    auto value = std::make_shared<std::optional<T>>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [value, read] { *value = read(); });
    overlay->openDialog(dialog);
    const QPointer<QDialog> guard(dialog);
    const std::optional<int> code = co_await dialogFinished(guard.data());
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    const std::optional<T> chosen = *value;
    co_return chosen;
}

class InWindowPickers final : public Pickers
{
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *host, QDate initial, QDate first, QDate last) override
    {
        auto *calendar = new ThemedCalendar;
        calendar->setObjectName(QStringLiteral("pickerCalendar"));
        calendar->setDateRange(first, last);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The week's first day before the date: the calendar keeps its highlight on the cell it had, so a
        // week moved afterwards would mark another day.
        speakPageLanguage(calendar, uiIsEnglish(host));
        calendar->setSelectedDate(initial);
        QDialog *dialog =
            pickerDialog(host, QStringLiteral("datePicker"),
                         uiText(host, QStringLiteral("Select date"), QStringLiteral("اختر التاريخ")), calendar);
        // A double click or Enter on a day chooses it, as in any date picker.
        QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
        const QPointer<QCalendarWidget> source(calendar);
        const auto read = [source] { return source ? std::optional<QDate>(source->selectedDate()) : std::nullopt; };
        // Named locals: g++ 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<std::optional<QDate>> shown = runPicker<QDate>(host, dialog, read);
        const std::optional<QDate> picked = co_await shown;
        co_return picked;
    }

    QCoro::Task<std::optional<QTime>> pickTime(QWidget *host, QTime initial) override
    {
        auto *field = new QTimeEdit;
        field->setObjectName(QStringLiteral("pickerTime"));
        // Its own direction: a time edit drops its display format when the inherited direction changes.
        field->setLayoutDirection(Qt::LeftToRight);
        field->setDisplayFormat(QStringLiteral("HH:mm"));
        field->setTime(QTime(initial.hour(), initial.minute()));
        field->setMinimumHeight(40);
        QDialog *dialog =
            pickerDialog(host, QStringLiteral("timePicker"),
                         uiText(host, QStringLiteral("Select time"), QStringLiteral("اختر الوقت")), field);
        const QPointer<QTimeEdit> source(field);
        const auto read = [source] {
            if (!source)
                return std::optional<QTime>();
            const QTime t = source->time();
            return std::optional<QTime>(QTime(t.hour(), t.minute()));
        };
        QCoro::Task<std::optional<QTime>> shown = runPicker<QTime>(host, dialog, read);
        const std::optional<QTime> picked = co_await shown;
        co_return picked;
    }
};

} // namespace

Pickers &Pickers::inWindow()
{
    static InWindowPickers pickers;
    return pickers;
}

} // namespace tamrik
