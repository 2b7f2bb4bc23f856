#include "components/language_switch.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "core/detached_task.h"
#include "state/locale_controller.h"

#include <QActionGroup>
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

    connect(&_locale, &ChangeNotifier::changed, this, &LanguageToggleButton::relabel);
    relabel();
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
