#pragma once
// The selling screen in a real window over a real controller and the test back office: a window with
// the localizations installed, the signed-in page stack with the screen at its bottom, a signed-in
// cashier, the display controller and a language controller.
#include "components/app_toast.h"
#include "components/page_stack.h"
#include "customer_display/customer_display_controller.h"
#include "printing/printer_manager.h"
#include "screens/cashier/pos_screen.h"
#include "services/auth_service.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"
#include "support/environment_scope.h"
#include "support/pos_controller_fixture.h"
#include "support/ui_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tamrik::test {

class PosScreenTest : public PosControllerTest
{
protected:
    QTemporaryDir localeDir;
    Preferences localePrefs{localeDir.filePath(QStringLiteral("preferences.json"))};
    std::unique_ptr<LocaleController> locale;
    CustomerDisplayController display{CustomerDisplaySettings{}};
    PrinterManager printers{PrinterSettings{}, SecondaryPrinterConfig{}, prefs};
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    std::unique_ptr<QWidget> window;
    PageStack *stack = nullptr;
    PosScreen *screen = nullptr;
    ToastDurations savedToast;
    std::optional<LanguageScope> languageScope;
    std::optional<EnvironmentScope> updateFeed;

    void SetUp() override
    {
        PosControllerTest::SetUp();
        savedToast = toastDurations();
        toastDurations() = {.slideMs = 20, .lifeMs = 200};
        // The update check of every start asks the test back office, never the real feed.
        updateFeed.emplace("TAMRIK_UPDATE_FEED_URL",
                           (office.origin() + QStringLiteral("/downloads/latest.json")).toUtf8());
        authService = std::make_unique<AuthService>(*api, tokens);
        auth = std::make_unique<AuthState>(*authService, tokens);
    }

    void TearDown() override
    {
        window.reset(); // the screen goes before the controller
        languageScope.reset();
        toastDurations() = savedToast;
        updateFeed.reset();
        PosControllerTest::TearDown();
    }

    void signIn()
    {
        ASSERT_TRUE(await(auth->login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword), false)));
    }

    // Loads the catalog (unless told not to), then shows the screen at the given size and language.
    void open(QSize size = {1280, 720}, const QString &language = QStringLiteral("ar"), bool init = true)
    {
        if (init)
            await(pos->init());
        locale = std::make_unique<LocaleController>(localePrefs, language);
        window = std::make_unique<QWidget>();
        // Pages are built before they are placed under the window: they read the process-wide texts.
        languageScope.emplace(language);
        screen = new PosScreen(PosScope{pos.get(), auth.get(), &display, locale.get(), &printers});
        stack = new PageStack(screen, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        setLanguage(language);
        window->resize(size);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }

    // What the UI root does on a language change.
    void setLanguage(const QString &code)
    {
        globalLocalizations = &lookupAppLocalizations(code);
        AppLocalizations::install(window.get(), lookupAppLocalizations(code));
        window->setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        QEvent change(QEvent::LanguageChange);
        for (QWidget *child : window->findChildren<QWidget *>())
            QCoreApplication::sendEvent(child, &change);
    }

    // Lets queued work (after-frame steps, deferred deletions) run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            spinFor(5);
        }
    }

    template <typename T = QWidget> T *find(const QString &name) const { return window->findChild<T *>(name); }
    bool shown(const QString &name) const
    {
        QWidget *w = find(name);
        return w && w->isVisible();
    }
    void click(const QString &name)
    {
        QWidget *w = find(name);
        ASSERT_TRUE(w) << name.toStdString();
        ASSERT_TRUE(w->isVisible()) << name.toStdString();
        clickWidget(w);
        settle();
    }

    QStringList toastTexts() const { return test::toastTexts(window.get()); }

    // What a scanner does: types into the focused field and presses Enter.
    void scan(const QString &code)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        for (const QChar c : code)
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(focused, Qt::Key_Return);
    }

    Product product(const QString &id) const
    {
        for (const Product &p : pos->products())
            if (p.id == id)
                return p;
        ADD_FAILURE() << "no product " << id.toStdString();
        return {};
    }
};

} // namespace tamrik::test
