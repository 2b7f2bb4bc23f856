#pragma once
// The date and the time picker that forms ask for a value: in-window dialogs that complete with the
// chosen value, or none when they are dismissed. Forms take a Pickers so that tests can answer for the user.
#include <QCoroTask>
#include <QDate>
#include <QTime>

#include <optional>

class QWidget;

namespace tamrik {

class Pickers
{
public:
    virtual ~Pickers() = default;

    // A day between first and last (both selectable), starting on initial.
    virtual QCoro::Task<std::optional<QDate>> pickDate(QWidget *host, QDate initial, QDate first, QDate last) = 0;
    // An hour and a minute on a 24-hour clock, starting on initial.
    virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget *host, QTime initial) = 0;

    // The real pickers: a calendar and a time field, each in a dialog of host's window.
    static Pickers &inWindow();
};

} // namespace tamrik
