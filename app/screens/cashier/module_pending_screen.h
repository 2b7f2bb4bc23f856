#pragma once
// The page of a module that has no screen of its own in this program yet: its title, its icon on a tint of
// its colour, and a short note. Its only control is the title bar's back.
#include "components/app_icons.h"

#include <QColor>
#include <QWidget>

namespace tamrik {

class ModulePendingScreen : public QWidget
{
    Q_OBJECT
public:
    // The title is the one read when the page was opened; it does not follow a later language change.
    ModulePendingScreen(QString title, AppIcon icon, QColor accent, QWidget *parent = nullptr);
    QString title() const { return _title; }

    static QString noteText(bool english);

private:
    QString _title;
};

} // namespace tamrik
