/*
 * Builds the sign-in form on the brand backdrop and runs sign-in attempts through the callbacks in
 * LoginBackend. A click on the button or Enter in the password field leads to _submit, which
 * validates, drops the focus and starts signIn detached; signIn awaits the login and shows a toast
 * if it fails. The form keeps no busy flag of its own: the backend's notifier calls followBusy,
 * which disables the button and swaps its label for the spinner. relabel sets the visible texts,
 * once at the end of construction and again at a language change.
 */
#include "screens/cashier/login_screen.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/spinner.h"
#include "core/change_notifier.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "state/locale_controller.h"
#include "theme/placeholder_colour.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// An error line keeps its place while hidden: the centred form would otherwise grow by it and move up under
// the cashier's hand when the errors show.
void keepPlaceWhenHidden(QWidget *line)
{
    QSizePolicy policy = line->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    // sizePolicy() returns a copy, so the changed policy has to be set on the widget again.
    line->setSizePolicy(policy);
}

constexpr int kFormWidth = 400;
// Every text of the form keeps at least 4.5:1 on the backdrop: the pale red of the errors, the dimmed lines
// and the button's orange on white.
constexpr char kPaleRed[] = "#FFE4E6";
constexpr char kDimmedWhite[] = "rgba(255,255,255,0.9)";
constexpr char kButtonOrange[] = "#C2410C";
// The labels inside the empty fields stand on the fields' lighter glass.
const QColor kPlaceholderWhite(255, 255, 255, 240);

// The remember text flips the check box on a tap.
class TapLabel : public QLabel
{
public:
    TapLabel(std::function<void()> onTap, QWidget *parent) : QLabel(parent), _onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press keeps it from travelling on to the parent widget.
        event->accept();
        _onTap();
    }

private:
    std::function<void()> _onTap;
};

} // namespace

LoginScreen::LoginScreen(LoginBackend auth, LocaleController &locale, QWidget *parent)
    : BrandBackdrop(parent), _auth(std::move(auth)), _locale(locale)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Reaches the page inside the viewport as well, since an opaque page would cover the backdrop.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto *page = new QWidget;
    auto *centre = new QVBoxLayout(page);
    auto *form = new QWidget(page);
    form->setObjectName(QStringLiteral("loginForm"));
    form->setMaximumWidth(kFormWidth);
    // qMin(400, 320) gives 320, so the form is between 320 and 400 pixels wide; a narrower window
    // scrolls sideways.
    form->setMinimumWidth(qMin(kFormWidth, 320));
    centre->addStretch(1);
    centre->addWidget(form, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    scroll->setWidget(page);

    auto *column = new QVBoxLayout(form);
    column->setSpacing(10);
    // Also creates _name, which relabel writes to later.
    column->addWidget(_brand(), 0, Qt::AlignHCenter);
    _subtitle = new QLabel(form);
    _subtitle->setAlignment(Qt::AlignCenter);
    _subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(QLatin1String(kDimmedWhite)));
    column->addWidget(_subtitle);
    column->addSpacing(12);

    _identifier = _glass(QStringLiteral("loginIdentifier"), int(AppIcon::Person));
    attachFormatter(_identifier, std::make_shared<AsciiDigitsFormatter>());
    column->addWidget(_identifier);
    _identifierError = new QLabel(form);
    _identifierError->setObjectName(QStringLiteral("loginIdentifierError"));
    _identifierError->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kPaleRed)));
    keepPlaceWhenHidden(_identifierError);
    _identifierError->hide();
    column->addWidget(_identifierError);

    _password = _glass(QStringLiteral("loginPassword"), int(AppIcon::Lock));
    _password->setEchoMode(QLineEdit::Password);
    // Added after the leading icon from _glass, and this order matters: relabel takes the first
    // action for that icon.
    _eye = _password->addAction(appIcon(AppIcon::EyeOff, Qt::white, 20), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("loginObscure"));
    connect(_eye, &QAction::triggered, this, [this] {
        _obscure = !_obscure;
        _password->setEchoMode(_obscure ? QLineEdit::Password : QLineEdit::Normal);
        _eye->setIcon(appIcon(_obscure ? AppIcon::EyeOff : AppIcon::Eye, Qt::white, 20));
        nameEye();
    });
    // Enter does not pass through the button, whose disabled state stops clicks during a sign-in,
    // so busy is asked here.
    connect(_password, &QLineEdit::returnPressed, this, [this] {
        if (!_auth.busy())
            _submit();
    });
    column->addWidget(_password);
    _passwordError = new QLabel(form);
    _passwordError->setObjectName(QStringLiteral("loginPasswordError"));
    _passwordError->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kPaleRed)));
    keepPlaceWhenHidden(_passwordError);
    _passwordError->hide();
    column->addWidget(_passwordError);

    auto *row = new QHBoxLayout;
    _remember = new QCheckBox(form);
    _remember->setObjectName(QStringLiteral("loginRemember"));
    // Remembering is on unless the cashier unticks it.
    _remember->setChecked(true);
    row->addWidget(_remember);
    _rememberText = new TapLabel([this] { _remember->toggle(); }, form);
    _rememberText->setObjectName(QStringLiteral("loginRememberText"));
    _rememberText->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(_rememberText, 1);
    _language = new QPushButton(form);
    _language->setObjectName(QStringLiteral("loginLanguage"));
    _language->setIcon(appIcon(AppIcon::Translate, Qt::white, 18));
    _language->setFlat(true);
    _language->setCursor(Qt::PointingHandCursor);
    _language->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 4px 6px; }"));
    connect(_language, &QPushButton::clicked, this,
            [this] { startDetached(_locale.toggle(), QStringLiteral("[locale]")); });
    row->addWidget(_language);
    column->addLayout(row);

    _submitButton = new QPushButton(form);
    _submitButton->setObjectName(QStringLiteral("loginSubmit"));
    _submitButton->setMinimumHeight(52);
    _submitButton->setCursor(Qt::PointingHandCursor);
    _submitButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: white; color: %1; border: none; border-radius: 12px;"
            " font-size: 17px; font-weight: bold; } QPushButton:disabled { background: rgba(255,255,255,0.85); }")
            .arg(QLatin1String(kButtonOrange)));
    // The layout centres the spinner inside the button, over the spot where the label stands;
    // followBusy shows one of the two at a time.
    auto *spinnerBox = new QHBoxLayout(_submitButton);
    _spinner = new Spinner(QColor(kBrandOrange), 22, _submitButton);
    _spinner->setObjectName(QStringLiteral("loginSpinner"));
    spinnerBox->addWidget(_spinner, 0, Qt::AlignCenter);
    _spinner->hide();
    connect(_submitButton, &QPushButton::clicked, this, &LoginScreen::_submit);
    column->addWidget(_submitButton);

    _footer = new QLabel(form);
    _footer->setAlignment(Qt::AlignCenter);
    _footer->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(QLatin1String(kDimmedWhite)));
    column->addWidget(_footer);

    // Without a notifier the button follows busy only when relabel or this constructor calls
    // followBusy.
    if (_auth.notifier)
        connect(_auth.notifier, &ChangeNotifier::changed, this, &LoginScreen::followBusy);
    connect(&_locale, &ChangeNotifier::changed, this, &LoginScreen::relabel);
    // Has to come after the widgets are made, since it writes through their pointers, which are
    // null until then.
    relabel();
    followBusy();
}

QWidget *LoginScreen::_brand()
{
    auto *brand = new QWidget(this);
    auto *column = new QVBoxLayout(brand);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BrandMark(BrandMark::Style::Translucent, 72, brand), 0, Qt::AlignHCenter);
    _name = new QLabel(brand);
    _name->setObjectName(QStringLiteral("loginName"));
    _name->setStyleSheet(QStringLiteral("color: white; font-size: 32px; font-weight: 900;"));
    column->addWidget(_name, 0, Qt::AlignHCenter);
    return brand;
}

// iconKind is an AppIcon value passed as an int and cast back here. The field gets no texts;
// relabel supplies placeholder and accessible name.
QLineEdit *LoginScreen::_glass(const QString &objectName, int iconKind)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setLayoutDirection(Qt::LeftToRight); // identifiers and passwords run left to right in both languages
    field->setMinimumHeight(48);
    field->addAction(appIcon(AppIcon(iconKind), Qt::white, 20), QLineEdit::LeadingPosition);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(255,255,255,0.16); color: white; border: 1px solid rgba(255,255,255,0.35);"
        " border-radius: 12px; padding: 0 10px; font-size: 15px; }"
        " QLineEdit:focus { border: 2px solid rgba(255,255,255,0.9); }"));
    keepPlaceholderColour(field, kPlaceholderWhite);
    return field;
}

void LoginScreen::relabel()
{
    const bool en = !_locale.isArabic();
    auto t = [en](const char16_t *english, const char16_t *arabic) {
        return QString::fromUtf16(en ? english : arabic);
    };
    // Children inherit this direction, except the two fields, where _glass set one explicitly.
    setLayoutDirection(_locale.layoutDirection());
    _name->setText(t(u"Tamrik", u"تمريك"));
    _subtitle->setText(t(u"Cashier app", u"تطبيق الكاشير"));
    _identifier->setPlaceholderText(t(u"Email or mobile number", u"البريد الإلكتروني أو رقم الجوال"));
    _password->setPlaceholderText(t(u"Password", u"كلمة المرور"));
    for (QLineEdit *field : {_identifier, _password}) {
        // The placeholder serves as the accessible name, so both change together with the
        // language.
        field->setAccessibleName(field->placeholderText());
        nameFieldAction(field, field->actions().constFirst(), field->placeholderText()); // the leading icon
    }
    nameEye();
    _rememberText->setText(t(u"Remember me (auto sign-in)", u"تذكّرني (تسجيل الدخول تلقائياً)"));
    _remember->setAccessibleName(_rememberText->text());
    _submitButton->setAccessibleName(t(u"Sign in", u"دخول")); // also while the spinner hides the label
    // The button names the other language, in that language's own script.
    _language->setText(en ? QStringLiteral("العربية") : QStringLiteral("English"));
    _footer->setText(t(u"Sign in to start the point of sale", u"سجّل دخولك لبدء نقطة البيع"));
    // The error texts are filled in while hidden; validate just switches their visibility.
    const QString required = t(u"Required", u"مطلوب");
    _identifierError->setText(required);
    _passwordError->setText(required);
    // The button's label is set in followBusy, so a language change has to run it too, and a
    // sign-in in progress keeps its spinner.
    followBusy();
}

void LoginScreen::nameEye()
{
    const bool en = !_locale.isArabic();
    // The name tells what a press will do: while _obscure is true it is "Show password". Both
    // relabel and the eye's handler call this, as language and state each change it.
    nameFieldAction(_password, _eye,
                    _obscure ? (en ? QStringLiteral("Show password") : QStringLiteral("إظهار كلمة المرور"))
                             : (en ? QStringLiteral("Hide password") : QStringLiteral("إخفاء كلمة المرور")));
}

void LoginScreen::followBusy()
{
    // An unset busy callback counts as idle.
    const bool busy = _auth.busy && _auth.busy();
    _submitButton->setEnabled(!busy);
    _spinner->setVisible(busy);
    _submitButton->setText(busy ? QString() : QString::fromUtf16(_locale.isArabic() ? u"دخول" : u"Sign in"));
}

// Judges both fields in one go, so two empty ones show two errors. Trimming serves the check
// alone: three blanks as identifier are refused, while " a " passes and is sent with its blanks.
void LoginScreen::validate()
{
    _submitted = true;
    _identifierInvalid = _identifier->text().trimmed().isEmpty();
    _passwordInvalid = _password->text().isEmpty(); // blanks are a password like any other
    _identifierError->setVisible(_identifierInvalid);
    _passwordError->setVisible(_passwordInvalid);
}

void LoginScreen::_submit()
{
    validate();
    if (_identifierInvalid || _passwordInvalid)
        return;
    _identifier->clearFocus();
    _password->clearFocus();
    // Some other child, such as the button just clicked, may have the focus instead.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    startDetached(signIn(_identifier->text(), _password->text(), _remember->isChecked()), QStringLiteral("[login]"));
}

// The parameters are taken by value: they live in the coroutine's frame, so the references handed
// to login stay valid until it completes.
QCoro::Task<void> LoginScreen::signIn(QString identifier, QString password, bool remember)
{
    // Taken before the await, because the form may be destroyed during it; afterwards members are
    // reached through self.
    QPointer<LoginScreen> self(this);
    const bool ok = co_await _auth.login(identifier, password, remember);
    // No toast after a success, nor when the form is gone or hidden. self is tested before
    // isVisible, which would otherwise be called on null.
    if (ok || !self || !self->isVisible())
        co_return;
    const std::optional<QString> error = self->_auth.lastError();
    // Used when the backend reports a failure without an error text.
    const QString fallback = QString::fromUtf16(self->_locale.isArabic() ? u"تعذّر تسجيل الدخول" : u"Sign-in failed");
    showAppToast(self, error.value_or(fallback), true);
}

} // namespace tamrik
