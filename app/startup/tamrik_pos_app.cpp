#include "startup/tamrik_pos_app.h"

#include "components/ui_text.h"
#include "l10n/app_localizations.h"
#include "l10n/qt_translations.h"
#include "screens/cashier/splash_screen.h"
#include "startup/signed_in_switch.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamrik {

TamrikPosApp::TamrikPosApp(AppObjects objects, SignedInSwitch::SellingPage sellingPage, QWidget *parent)
    : QWidget(parent), _objects(std::move(objects))
{
    setObjectName(QStringLiteral("tamrikPosApp"));
    setWindowTitle(kTitle);
    _baseFont = font();
    _pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_pages);

    // The texts are in place before the first page is built.
    _applyLocale();
    if (_objects.locale)
        connect(_objects.locale.get(), &ChangeNotifier::changed, this, &TamrikPosApp::_applyLocale);

    _sellingPage = std::move(sellingPage);
    _splash = new SplashScreen([this] { finishSplash(); }, {}, _pages);
    _pages->addWidget(_splash);
    _pages->setCurrentWidget(_splash);
    // The switch (the login screen, or a restored cashier's selling screen and catalog) is built behind
    // the splash once the splash has painted, so that the first frame comes as early as it can.
    _splash->installEventFilter(this);
}

bool TamrikPosApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _splash && event->type() == QEvent::Paint && !_signedInSwitch)
        QTimer::singleShot(0, this, &TamrikPosApp::_buildSignedInSwitch);
    return QWidget::eventFilter(watched, event);
}

void TamrikPosApp::_buildSignedInSwitch()
{
    if (_signedInSwitch)
        return;
    // Without a sign-in state (tests of the shell alone) the switch's place holds an empty page.
    if (_objects.auth)
        _signedInSwitch = new SignedInSwitch(_objects, std::move(_sellingPage), _pages);
    else
        _signedInSwitch = new QWidget(_pages);
    _pages->addWidget(_signedInSwitch);
}

TamrikPosApp::~TamrikPosApp()
{
    // The pages read the objects: they go before the objects do.
    delete _pages;
}

void TamrikPosApp::finishSplash()
{
    if (_splashDone)
        return;
    _splashDone = true;
    _buildSignedInSwitch();
    _pages->setCurrentWidget(_signedInSwitch);
    _pages->removeWidget(_splash);
    _splash->deleteLater();
    _splash = nullptr;
}

double TamrikPosApp::clampTextScale(std::optional<double> systemScale)
{
    return std::min(systemScale.value_or(1.0), kMaxTextScale);
}

void TamrikPosApp::setTextScale(std::optional<double> systemScale)
{
    _textScale = clampTextScale(systemScale);
    QFont scaled = _baseFont;
    if (_baseFont.pointSizeF() > 0)
        scaled.setPointSizeF(_baseFont.pointSizeF() * _textScale);
    else if (_baseFont.pixelSize() > 0)
        scaled.setPixelSize(qRound(_baseFont.pixelSize() * _textScale));
    setFont(scaled);
}

void TamrikPosApp::_applyLocale()
{
    const QString code = _objects.locale ? _objects.locale->languageCode() : QStringLiteral("ar");
    const AppLocalizations &l10n = lookupAppLocalizations(code);
    // Code outside the screens reads the global copy: set it before any page relabels.
    globalLocalizations = &l10n;
    AppLocalizations::install(this, l10n);
    setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    installQtTranslations(code);
    QEvent change(QEvent::LanguageChange);
    for (QWidget *child : findChildren<QWidget *>())
        QCoreApplication::sendEvent(child, &change);
}

} // namespace tamrik
