#pragma once
// The cashier's sign-in form, shown by the UI root's signed-in switch while nobody is signed in. It signs in
// through the sign-in state and navigates nowhere itself: a success makes the root show the selling screen.
#include "screens/cashier/brand_backdrop.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

namespace tamrik {

class ChangeNotifier;
class LocaleController;
class Spinner;

// What the form needs of the sign-in state (AuthState): its busy flag and last error, its change signal,
// and login(identifier as typed, password as typed, remember).
struct LoginBackend {
    ChangeNotifier *notifier = nullptr;
    std::function<bool()> busy;
    std::function<std::optional<QString>()> lastError;
    std::function<QCoro::Task<bool>(const QString &, const QString &, bool)> login;

    // Adapts any object with busy(), lastError() and login(...) that is a ChangeNotifier.
    template <typename Auth> static LoginBackend of(Auth &auth)
    {
        return {&auth, [&auth] { return bool(auth.busy()); },
                [&auth]() -> std::optional<QString> { return auth.lastError(); },
                [&auth](const QString &identifier, const QString &password, bool remember) {
                    return auth.login(identifier, password, remember);
                }};
    }
};

class LoginScreen : public BrandBackdrop
{
    Q_OBJECT
public:
    LoginScreen(LoginBackend auth, LocaleController &locale, QWidget *parent = nullptr);
    template <typename Auth>
    LoginScreen(Auth &auth, LocaleController &locale, QWidget *parent = nullptr)
        : LoginScreen(LoginBackend::of(auth), locale, parent)
    {
    }

    // Validates both fields and, when they hold something, signs in; a failure shows a red toast.
    void _submit();

private:
    QWidget *_brand();
    QLineEdit *_glass(const QString &objectName, int iconKind);
    void relabel();
    void followBusy();
    void nameEye();
    void validate();
    QCoro::Task<void> signIn(QString identifier, QString password, bool remember);

    LoginBackend _auth;
    LocaleController &_locale;
    bool _obscure = true;
    bool _submitted = false;
    bool _identifierInvalid = false;
    bool _passwordInvalid = false;

    QLabel *_name = nullptr;
    QLabel *_subtitle = nullptr;
    QLineEdit *_identifier = nullptr;
    QLineEdit *_password = nullptr;
    QAction *_eye = nullptr;
    QLabel *_identifierError = nullptr;
    QLabel *_passwordError = nullptr;
    QCheckBox *_remember = nullptr;
    QLabel *_rememberText = nullptr;
    QPushButton *_language = nullptr;
    QPushButton *_submitButton = nullptr;
    Spinner *_spinner = nullptr;
    QLabel *_footer = nullptr;
};

} // namespace tamrik
