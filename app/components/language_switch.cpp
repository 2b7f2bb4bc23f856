#include "components/language_switch.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "core/detached_task.h"
#include "state/locale_controller.h"

#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QMenu>

namespace tamrik {

LanguageToggleButton::LanguageToggleButton(LocaleController &locale, QWidget *parent)
    : QToolButton(parent), _locale(locale)
{
    setObjectName(QStringLiteral("languageToggle"));
    setIcon(appIcon(AppIcon::Globe, QColor(0x1F, 0x24, 0x30), 22));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    _arabic = menu->addAction(QString());
    _arabic->setObjectName(QStringLiteral("lang_ar"));
    _english = menu->addAction(QString());
    _english->setObjectName(QStringLiteral("lang_en"));
    for (QAction *a : {_arabic, _english}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    connect(_arabic, &QAction::triggered, this, [this] { choose(QStringLiteral("ar")); });
    connect(_english, &QAction::triggered, this, [this] { choose(QStringLiteral("en")); });
    setMenu(menu);
    // A menu holds the pointer while it is open: on some platforms no leave event comes after it closes.
    connect(menu, &QMenu::aboutToHide, this, &LanguageToggleButton::dropHoverAwayFromPointer, Qt::QueuedConnection);

    connect(&_locale, &ChangeNotifier::changed, this, &LanguageToggleButton::relabel);
    relabel();
}

// The language chosen turns the window's direction: the button moves from under a pointer that stays still,
// and no leave event comes to take its hover fill away.
bool LanguageToggleButton::event(QEvent *event)
{
    const bool handled = QToolButton::event(event);
    if (event->type() == QEvent::Move)
        dropHoverAwayFromPointer();
    return handled;
}

void LanguageToggleButton::dropHoverAwayFromPointer()
{
    if (underMouse() && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
}

void LanguageToggleButton::relabel()
{
    const bool arabic = _locale.isArabic();
    setToolTipName(this, arabic ? QStringLiteral("اللغة") : QStringLiteral("Language"));
    _arabic->setText(arabic ? QStringLiteral("العربية") : QStringLiteral("Arabic"));
    _english->setText(QStringLiteral("English"));
    _arabic->setChecked(arabic);
    _english->setChecked(!arabic);
}

void LanguageToggleButton::choose(const QString &languageCode)
{
    // Choosing the current language is a no-op inside setLocale; the check marks follow on changed().
    relabel();
    startDetached(_locale.setLocale(QLocale(languageCode)), QStringLiteral("[locale]"));
}

} // namespace tamrik
