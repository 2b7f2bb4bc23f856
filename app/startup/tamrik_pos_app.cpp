#include "startup/tamrik_pos_app.h"

#include "components/ui_text.h"
#include "l10n/app_localizations.h"
#include "l10n/qt_translations.h"
#include "screens/splash_screen.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// Stand-in for the login and selling screens, which are not part of this build yet.
class LoginPlaceholder : public QWidget
{
public:
    explicit LoginPlaceholder(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loginPlaceholder"));
        _label = new QLabel(this);
        _label->setAlignment(Qt::AlignCenter);
        _label->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(_label);
        relabel();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            relabel();
        QWidget::changeEvent(event);
    }

private:
    void relabel()
    {
        _label->setText(uiText(this, QStringLiteral("Signing in is not available in this build yet"),
                               QStringLiteral("تسجيل الدخول غير متاح في هذا الإصدار بعد")));
    }
    QLabel *_label;
};

} // namespace

TamrikPosApp::TamrikPosApp(AppObjects objects, QWidget *parent) : QWidget(parent), _objects(std::move(objects))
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

    _signedInSwitch = new LoginPlaceholder(_pages);
    _splash = new SplashScreen([this] { finishSplash(); }, {}, _pages);
    _pages->addWidget(_splash);
    _pages->addWidget(_signedInSwitch);
    _pages->setCurrentWidget(_splash);
}

TamrikPosApp::~TamrikPosApp() = default;

void TamrikPosApp::finishSplash()
{
    if (_splashDone)
        return;
    _splashDone = true;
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
