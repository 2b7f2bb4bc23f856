/*
 * Drives the login form with key events and clicks while a fake stands in for the sign-in service.
 * A submit that passes the form's validation reaches FakeAuth::login(), which records what was
 * sent and notifies its listeners when it turns busy and again when it answers. The tests then
 * compare the recorded values with the form's labels, toasts and button. Language switches go
 * through a real LocaleController over preferences in a temporary folder, and the form starts in
 * Arabic. Sign-ins and language switches end later in the event loop, so their results are waited
 * for.
 */
#include "screens/cashier/login_screen.h"

#include "support/accessibility.h"
#include "support/contrast.h"
#include "support/review_shot.h"
#include "support/screen_scale.h"

#include "core/change_notifier.h"
#include "core/detached_task.h"
#include "core/preferences.h"
#include "engine/waits.h"
#include "state/locale_controller.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::kSlowMachineMs;

namespace {

// The sign-in state as the form sees it; each login holds busy for holdMs, then answers.
class FakeAuth : public ChangeNotifier
{
public:
    bool busy() const { return _busy; }
    std::optional<QString> lastError() const { return _lastError; }
    // Runs at once up to the sleep, so calls, sent and busy are already set when the key press or
    // click that started it returns. The strings are taken by value because they must live across
    // the co_await. State changes before each notifyListeners(), so a listener that reads it back
    // sees the new values.
    QCoro::Task<bool> login(QString identifier, QString password, bool remember)
    {
        ++calls;
        sent = {identifier, password, remember};
        _busy = true;
        _lastError.reset();
        notifyListeners();
        co_await sleepFor(std::chrono::milliseconds(holdMs));
        _busy = false;
        _lastError = errorToSet;
        notifyListeners();
        co_return succeed;
    }

    struct Sent {
        QString identifier, password;
        bool remember = false;
    } sent;
    int calls = 0;
    int holdMs = 20;
    // No test sets this, so each sign-in here answers false; errorToSet decides whether a message
    // comes with it.
    bool succeed = false;
    std::optional<QString> errorToSet;

private:
    bool _busy = false;
    std::optional<QString> _lastError;
};

class LoginScreenTest : public ::testing::Test
{
protected:
    LoginScreenTest() : prefs(dir.filePath(QStringLiteral("preferences.json"))), locale(prefs, QStringLiteral("ar"))
    {
        screen = new LoginScreen(auth, locale, &window);
        window.resize(800, 700);
        screen->resize(window.size());
        window.show();
        // A field takes the keyboard focus only in an active window, so the tests must not start
        // typing before this is done.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ~LoginScreenTest() override
    {
        // qWait() runs the event loop, which the sleeping login() needs in order to resume and
        // clear busy. The members are still alive here, as they are destroyed after this body.
        while (auth.busy()) // a sign-in still running must not outlive the fake
            QTest::qWait(5);
    }

    template <typename T> T *get(const char *name) { return screen->findChild<T *>(QLatin1String(name)); }
    QLineEdit *identifier() { return get<QLineEdit>("loginIdentifier"); }
    QLineEdit *password() { return get<QLineEdit>("loginPassword"); }
    // Adds to what the field already holds. Each character travels as the text of its own key
    // event, without a key code, so Arabic-Indic digits arrive as they are.
    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Searches the window, not the screen, and returns the toasts still up. A later toast comes
    // after an earlier one, which the failure test relies on when it takes the last.
    QStringList toasts()
    {
        QStringList texts;
        for (QWidget *t : window.findChildren<QWidget *>(QStringLiteral("appToast")))
            texts.append(t->findChild<QLabel *>(QStringLiteral("appToastText"))->text());
        return texts;
    }

    // The order of these members matters. prefs needs the path from dir, and locale needs prefs.
    // window comes after auth and locale, so it is destroyed before them and takes the screen, its
    // child, along while both still exist.
    QTemporaryDir dir;
    Preferences prefs;
    LocaleController locale;
    FakeAuth auth;
    QWidget window;
    LoginScreen *screen = nullptr;
};

} // namespace

TEST_F(LoginScreenTest, ValidatesOnSubmitOnlyAndSendsWhatWasTyped)
{
    auto *idError = get<QLabel>("loginIdentifierError");
    auto *pwError = get<QLabel>("loginPasswordError");
    // Blanks alone count as an empty identifier, so both errors show and no sign-in starts.
    typeInto(identifier(), QStringLiteral("   "));
    test::clickWidget(get<QPushButton>("loginSubmit"));
    EXPECT_TRUE(idError->isVisible());
    EXPECT_EQ(idError->text(), QStringLiteral("مطلوب"));
    EXPECT_TRUE(pwError->isVisible());
    EXPECT_EQ(auth.calls, 0);

    // A mobile number typed in Arabic-Indic digits is folded; the password, a blank and Arabic-Indic digits,
    // goes as typed.
    identifier()->clear();
    typeInto(identifier(), QStringLiteral("٠٥٥١٢٣"));
    typeInto(password(), QStringLiteral(" ١٢٣٤"));
    EXPECT_TRUE(idError->isVisible()); // errors stay until the next submit
    QTest::keyClick(password(), Qt::Key_Return);
    EXPECT_FALSE(idError->isVisible());
    EXPECT_FALSE(pwError->isVisible());
    ASSERT_EQ(auth.calls, 1);
    EXPECT_EQ(auth.sent.identifier, QStringLiteral("055123"));
    EXPECT_EQ(auth.sent.password, QStringLiteral(" ١٢٣٤"));
    EXPECT_TRUE(auth.sent.remember);
}

TEST_F(LoginScreenTest, WhileBusyTheButtonSpinsAndEnterDoesNothing)
{
    // Long enough for the checks below and a second attempt to fall within the first sign-in; with
    // the default 20 the answer could come in between.
    auth.holdMs = 300;
    typeInto(identifier(), QStringLiteral("cashier@shop.sa"));
    typeInto(password(), QStringLiteral("secret"));
    test::clickWidget(get<QLabel>("loginRememberText")); // the text flips the box too
    EXPECT_FALSE(get<QCheckBox>("loginRemember")->isChecked());
    QTest::keyClick(password(), Qt::Key_Return);
    ASSERT_EQ(auth.calls, 1);
    EXPECT_FALSE(auth.sent.remember);
    auto *submit = get<QPushButton>("loginSubmit");
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_TRUE(submit->text().isEmpty());
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("loginSpinner"))->isVisible());
    password()->setFocus();
    // Neither a second Return nor a click on the disabled button may start another sign-in, so the
    // count stays at 1.
    QTest::keyClick(password(), Qt::Key_Return);
    test::clickWidget(submit);
    EXPECT_EQ(auth.calls, 1);
    ASSERT_TRUE(test::waitUntil([&] { return bool(submit->isEnabled()); }, kSlowMachineMs)) << "submit->isEnabled()";
    EXPECT_EQ(submit->text(), QStringLiteral("دخول"));
}

TEST_F(LoginScreenTest, AFailureShowsTheErrorUnchangedOrTheFallbackAndKeepsTheForm)
{
    typeInto(identifier(), QStringLiteral("manager"));
    typeInto(password(), QStringLiteral("pw"));
    auth.errorToSet = QStringLiteral("Exception: Invalid credentials");
    test::clickWidget(get<QPushButton>("loginSubmit"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return (toasts()) == (QStringList{QStringLiteral("Exception: Invalid credentials")}); }, kSlowMachineMs))
        << "toasts() == QStringList{QStringLiteral('Exception: Invalid credentials')}";
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("appToast"))->property("error").toBool());

    // The sign-in now fails without a message, so the form has to supply its own text. The first
    // toast is still up, which is why two are expected.
    auth.errorToSet.reset();
    test::clickWidget(get<QPushButton>("loginSubmit"));
    ASSERT_TRUE(test::waitUntil([&] { return (toasts().size()) == (2); }, kSlowMachineMs)) << "toasts().size() == 2";
    EXPECT_EQ(toasts().constLast(), QStringLiteral("تعذّر تسجيل الدخول"));
    EXPECT_EQ(identifier()->text(), QStringLiteral("manager"));
    EXPECT_EQ(password()->text(), QStringLiteral("pw"));
}

TEST_F(LoginScreenTest, TheLanguageButtonNamesTheOtherLanguageAndSwitchesInPlace)
{
    auto *language = get<QPushButton>("loginLanguage");
    EXPECT_EQ(language->text(), QStringLiteral("English"));
    typeInto(identifier(), QStringLiteral("typed"));
    // The identifier is filled and the password is not, so no sign-in starts and there is an error
    // on screen for the switch to translate.
    test::clickWidget(get<QPushButton>("loginSubmit")); // shows the password error in Arabic
    test::clickWidget(language);
    ASSERT_TRUE(test::waitUntil([&] { return (language->text()) == (QStringLiteral("العربية")); }, kSlowMachineMs))
        << "language->text() == QStringLiteral('العربية')";
    EXPECT_EQ(get<QPushButton>("loginSubmit")->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(get<QLabel>("loginRememberText")->text(), QStringLiteral("Remember me (auto sign-in)"));
    EXPECT_EQ(get<QLabel>("loginPasswordError")->text(), QStringLiteral("Required"));
    EXPECT_EQ(identifier()->placeholderText(), QStringLiteral("Email or mobile number"));
    EXPECT_EQ(screen->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(identifier()->text(), QStringLiteral("typed"));
    EXPECT_EQ(prefs.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
}

TEST_F(LoginScreenTest, TheEyeShowsAndHidesThePassword)
{
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    screen->findChild<QAction *>(QStringLiteral("loginObscure"))->trigger();
    EXPECT_EQ(password()->echoMode(), QLineEdit::Normal);
    // The form is in Arabic here, yet the identifier field keeps running left to right.
    EXPECT_EQ(identifier()->layoutDirection(), Qt::LeftToRight);
}

TEST_F(LoginScreenTest, EveryControlHasAnAccessibleNameInTheCurrentLanguage)
{
    EXPECT_EQ(test::unnamedControls(screen), "");
    EXPECT_EQ(test::accessibleName(get<QCheckBox>("loginRemember")), QStringLiteral("تذكّرني (تسجيل الدخول تلقائياً)"));
    test::clickWidget(get<QPushButton>("loginLanguage"));
    ASSERT_TRUE(test::waitUntil([&] { return !locale.isArabic(); }));
    EXPECT_EQ(test::accessibleName(get<QCheckBox>("loginRemember")), QStringLiteral("Remember me (auto sign-in)"));
    EXPECT_EQ(test::unnamedControls(screen), "");
}

// The labels inside the empty fields count as well: the style sheet would draw them at half the strength of
// the fields' white text.
TEST_F(LoginScreenTest, EveryTextStandsAtLeastFourAndAHalfToOneInBothLanguages)
{
    const test::ThemeScope theme; // the program's own, which restyles the screen built before it
    window.resize(1280, 720);
    screen->resize(window.size());
    test::clickWidget(get<QPushButton>("loginSubmit")); // the errors under both empty fields
    ASSERT_TRUE(get<QLabel>("loginPasswordError")->isVisible());
    // Arabic comes first because the form starts in it. The click at the end of a pass switches to
    // the language of the next, and the ASSERT_EQ confirms it; after the English pass it switches
    // back.
    for (const bool arabic : {true, false}) {
        ASSERT_EQ(locale.isArabic(), arabic);
        struct Text {
            QWidget *widget;
            int margin; // what is not text at the widget's edge: a button's rounded corners
        };
        QList<Text> texts;
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts.append({label, 0});
        for (QPushButton *button : screen->findChildren<QPushButton *>())
            texts.append({button, 8});
        for (QLineEdit *field : {identifier(), password()}) {
            ASSERT_TRUE(field->text().isEmpty() && !field->hasFocus()); // the placeholder shows, no caret
            texts.append({field, 4});                                   // inside the border and the rounded corners
        }
        // Keeps the test from passing because hardly any widget was found to measure.
        ASSERT_GE(texts.size(), 10);
        test::keepForReview(&window, QStringLiteral("login_") + (arabic ? QStringLiteral("ar") : QStringLiteral("en")));
        for (const Text &t : texts) {
            const test::DrawnColours drawn = test::drawnTextColours(t.widget, t.margin);
            // One message serves labels, buttons and fields: a property that a widget does not
            // have reads as an empty string.
            EXPECT_GE(drawn.contrast, 4.5)
                << (arabic ? "ar " : "en ") << t.widget->objectName().toStdString() << " '"
                << t.widget->property("text").toString().toStdString() << "' "
                << t.widget->property("placeholderText").toString().toStdString() << ": "
                << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
        }
        test::clickWidget(get<QPushButton>("loginLanguage"));
        ASSERT_TRUE(test::waitUntil([&] { return locale.isArabic() != arabic; }, kSlowMachineMs));
    }
}

// The errors under empty fields take a place kept for them: the fields and the button stand still under the
// cashier's hand when they show, in both languages, in a window of a 100 % and of a 150 % screen.
TEST_F(LoginScreenTest, TheFormHoldsStillWhenItsErrorsShow)
{
    const test::ThemeScope theme;
    for (const QSize size : {QSize(1280, 720), test::kClientAt144Dpi})
        for (const bool arabic : {true, false}) {
            const std::string name = (arabic ? "ar " : "en ") + std::to_string(size.height());
            // The language carries over between passes. The first pass needs no switch, but the
            // second window size begins in the English left by the first and has to go back to
            // Arabic.
            if (locale.isArabic() != arabic) {
                startDetached(locale.toggle());
                ASSERT_TRUE(test::waitUntil([&] { return locale.isArabic() == arabic; }, test::kSlowMachineMs));
            }
            // Deleting the old form also takes it out of the window, so get() finds the new one's
            // widgets. A child added to a window already on screen stays hidden until show() is
            // called on it.
            delete screen; // a fresh form, its errors hidden
            screen = new LoginScreen(auth, locale, &window);
            window.resize(size);
            screen->resize(window.size());
            screen->show();
            test::spinFor(20);
            // Takes positions relative to the window, so a shift of a container around the fields
            // counts as well as a shift of the fields themselves. Sizes are compared too.
            const auto places = [&] {
                QList<QRect> out;
                for (QWidget *w : {static_cast<QWidget *>(identifier()), static_cast<QWidget *>(password()),
                                   static_cast<QWidget *>(get<QPushButton>("loginSubmit"))})
                    out.append(QRect(w->mapTo(&window, QPoint()), w->size()));
                return out;
            };
            const QList<QRect> before = places();
            test::clickWidget(get<QPushButton>("loginSubmit"));
            ASSERT_TRUE(get<QLabel>("loginPasswordError")->isVisible()) << name;
            // A layout change is carried out later in the event loop; measured right after the
            // click, a form about to move could still stand in its old place.
            test::spinFor(20);
            test::keepForReview(&window, QStringLiteral("login-errors-") +
                                             (arabic ? QStringLiteral("ar-") : QStringLiteral("en-")) +
                                             QString::number(size.height()));
            EXPECT_EQ(places(), before) << name << ": the form moved";
        }
}
