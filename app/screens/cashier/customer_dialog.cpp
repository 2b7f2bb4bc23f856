/*
 * Builds the customer form, reads it into a JSON body and sends that as an update or a creation.
 * showCustomerDialog() puts the dialog on the window's overlay and waits for it to finish. Inside
 * the dialog, _save() checks the name, marks the form busy and starts runSave(), which waits for
 * the controller and then hands over to finish() or fail(). The _saving flag ties these together:
 * it is set before the request starts, cleared by fail(), and left on by finish() because the form
 * closes. The dialog holds the controller weakly, and the running request holds the dialog weakly,
 * so either may go away first.
 */
#include "screens/cashier/customer_dialog.h"

#include "components/dialog_result.h"
#include "components/phone_text.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "core/failure_text.h"
#include "screens/cashier/amount_field.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

// The form's width is fixed, so fitContent() can ask for the height at exactly this width.
constexpr int kContentWidth = 480;
constexpr int kMaxContentHeight = 520;
// Leaves the key out altogether when the text is blank: "  0501 " is stored as "0501", while "   "
// adds nothing.
void putTrimmed(QJsonObject &body, const QString &key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
}

} // namespace

QString creditLimitText(double limit)
{
    if (std::isfinite(limit) && limit == std::floor(limit) && std::fabs(limit) < 1e21)
        return QString::number(limit, 'f', 0) + QStringLiteral(".0");
    return QString::number(limit, 'g', QLocale::FloatingPointShortest);
}

// Builds all the widgets first, then fills them, then measures the form. The existing customer is
// moved into _existing, so the code below must read the member and not the parameter.
CustomerDialog::CustomerDialog(std::shared_ptr<PosController> controller, std::optional<Customer> existing,
                               bool english, QWidget *parent)
    : QDialog(parent), _controller(controller), _existing(std::move(existing)), _english(english)
{
    setObjectName(QStringLiteral("customerDialog"));
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(10);
    auto *title = new QLabel(_existing ? t(u"Edit customer", u"تعديل العميل") : t(u"New customer", u"عميل جديد"), this);
    title->setObjectName(QStringLiteral("custTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The minimum width set below already holds the content and the vertical bar, so there is
    // nothing to scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setFixedWidth(kContentWidth);
    // Room for the content and a scroll bar beside it, so nothing is cut when the form scrolls.
    scroll->setMinimumWidth(kContentWidth + scroll->verticalScrollBar()->sizeHint().width());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    _error = new QLabel(content);
    _error->setObjectName(QStringLiteral("custError"));
    // Wrapping makes the label's height depend on the width, which is why fitContent() looks at
    // heightForWidth(). Plain text shows any markup in a failure message literally.
    _error->setWordWrap(true);
    _error->setTextFormat(Qt::PlainText);
    _error->setStyleSheet(QStringLiteral("color: #DC2626;"));
    _error->hide();
    column->addWidget(_error);

    // Puts two field boxes side by side with equal stretch. The returned layout has no parent
    // until the caller adds it to a column.
    auto pair = [&](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        return row;
    };
    // Reused by addField() for the box it hands back, so each box must be placed in a layout
    // before the next call overwrites the pointer.
    QWidget *box = nullptr;
    QWidget *other = nullptr;
    _name = addField(content, QStringLiteral("custName"), t(u"Customer name *", u"اسم العميل *"), &box);
    column->addWidget(box);
    _phone = addField(content, QStringLiteral("custPhone"), t(u"Phone", u"الهاتف"), &box);
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    attachFormatter(_phone, std::make_shared<AsciiDigitsFormatter>());
    keepPhoneLeftToRight(_phone, english);
    _email = addField(content, QStringLiteral("custEmail"), t(u"Email", u"البريد الإلكتروني"), &other);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addLayout(pair(box, other));
    _credit = addField(content, QStringLiteral("custCredit"), t(u"Credit limit", u"حد الائتمان"), &box);
    _credit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachFormatter(_credit, std::make_shared<WesternDigitsFormatter>(true));
    _taxNumber = addField(content, QStringLiteral("custTaxNumber"), t(u"VAT number", u"الرقم الضريبي"), &other);
    column->addLayout(pair(box, other));

    {
        auto *addressBox = new QWidget(content);
        auto *v = new QVBoxLayout(addressBox);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(3);
        auto *caption = new QLabel(t(u"Address", u"العنوان"), addressBox);
        caption->setObjectName(QStringLiteral("custAddressLabel"));
        caption->setStyleSheet(QStringLiteral("color: #4B5563; font-weight: 600;"));
        v->addWidget(caption);
        _address = new QPlainTextEdit(addressBox);
        _address->setObjectName(QStringLiteral("custAddress"));
        // Tab moves on to the next field instead of being typed into the address.
        _address->setTabChangesFocus(true);
        _address->setAccessibleName(caption->text());
        // Measured from the font, so a larger font gives a taller box: a line spacing of 17 makes
        // it 52 pixels high.
        const int line = _address->fontMetrics().lineSpacing();
        _address->setFixedHeight(2 * line + 18); // two lines high
        v->addWidget(_address);
        column->addWidget(addressBox);
    }

    _national = new QCheckBox(
        t(u"National address (optional — for VAT-registered customers)", u"العنوان الوطني (اختياري — للمسجّلين ضريبياً)"),
        content);
    _national->setObjectName(QStringLiteral("custNational"));
    column->addWidget(_national);

    _nationalFields = new QWidget(content);
    auto *national = new QVBoxLayout(_nationalFields);
    national->setContentsMargins(0, 0, 0, 0);
    national->setSpacing(8);
    _street = addField(_nationalFields, QStringLiteral("custStreet"), t(u"Street", u"الشارع"), &box);
    national->addWidget(box);
    _building = addField(_nationalFields, QStringLiteral("custBuilding"), t(u"Building number", u"رقم المبنى"), &box);
    _secondary =
        addField(_nationalFields, QStringLiteral("custSecondary"), t(u"Additional number", u"الرقم الإضافي"), &other);
    national->addLayout(pair(box, other));
    _district = addField(_nationalFields, QStringLiteral("custDistrict"), t(u"District", u"الحي"), &box);
    _city = addField(_nationalFields, QStringLiteral("custCity"), t(u"City", u"المدينة"), &other);
    national->addLayout(pair(box, other));
    _postal = addField(_nationalFields, QStringLiteral("custPostal"), t(u"Postal code", u"الرمز البريدي"), &box);
    _country = addField(_nationalFields, QStringLiteral("custCountry"), t(u"Country", u"الدولة"), &other);
    national->addLayout(pair(box, other));
    // Matches the unchecked box. toggled() fires only on a change, so the first state has to be
    // set by hand.
    _nationalFields->setVisible(false);
    column->addWidget(_nationalFields);
    // Takes up spare height, so the fields stay together at the top when the national address is
    // hidden.
    column->addStretch(1);
    // Showing or hiding only changes what is visible; the texts stay and are sent either way.
    connect(_national, &QCheckBox::toggled, this, [this](bool on) {
        _nationalFields->setVisible(on);
        fitContent();
    });

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _cancelButton = new QPushButton(t(u"Cancel", u"إلغاء"), this);
    _cancelButton->setObjectName(QStringLiteral("custCancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field could
    // then press Cancel. Save is set the same way.
    _cancelButton->setAutoDefault(false);
    AppTheme::markOutlined(_cancelButton);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(_cancelButton);
    _saveButton = new QPushButton(this);
    _saveButton->setObjectName(QStringLiteral("custSave"));
    _saveButton->setAutoDefault(false);
    _saveButton->setMinimumHeight(40);
    AppTheme::markFilled(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, &CustomerDialog::_save);
    actions->addWidget(_saveButton);
    outer->addLayout(actions);

    // Filled once; nothing is read from the customer afterwards.
    if (_existing) {
        _name->setText(_existing->name);
        _phone->setText(_existing->phone.value_or(QString()));
        _email->setText(_existing->email.value_or(QString()));
    }
    // A new customer starts at "0.0", so the field is filled in both cases.
    _credit->setText(creditLimitText(_existing ? _existing->creditLimit : 0.0));
    _country->setText(QStringLiteral("SA"));
    // Also gives the Save button its caption, which it was created without.
    setSaving(false);

    // fitContent() uses both pointers, so they are set before the first call.
    _scroll = scroll;
    _content = content;
    fitContent();
}

// Called after anything that changes the form's height: the first build, the national-address box,
// and the error line appearing or going.
void CustomerDialog::fitContent()
{
    // The whole form shows up to a height, then it scrolls; the modal layer re-places the grown dialog.
    _content->layout()->activate();
    // Activating the layout first makes this measure include widgets just shown or hidden. A form
    // that wants 430 pixels gets 430; one that wants 700 gets 520 and scrolls.
    const int wanted =
        _content->hasHeightForWidth() ? _content->heightForWidth(kContentWidth) : _content->sizeHint().height();
    _scroll->setMinimumHeight(qMin(wanted, kMaxContentHeight));
}

// Picks by the language given at construction; an open form does not follow a later change of
// language.
QString CustomerDialog::t(const char16_t *english, const char16_t *arabic) const
{
    return QString::fromUtf16(_english ? english : arabic);
}

// Makes a caption above a line edit and returns the edit. The holder around both goes out through
// box, which must not be null, and the caller has to put it into a layout. The caption's object
// name comes from the field's: "custName" gives "custNameLabel".
QLineEdit *CustomerDialog::addField(QWidget *parent, const QString &objectName, const QString &label, QWidget **box)
{
    auto *holder = new QWidget(parent);
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto *caption = new QLabel(label, holder);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setStyleSheet(QStringLiteral("color: #4B5563; font-weight: 600;"));
    v->addWidget(caption);
    auto *field = new QLineEdit(holder);
    field->setObjectName(objectName);
    field->setMinimumHeight(40);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    v->addWidget(field);
    *box = holder;
    return field;
}

// Reads the widgets as they stand and changes nothing. With only the name "Ali" typed into a new
// form, the result holds name "Ali", creditLimit 0 and country "SA", which the constructor filled
// in.
QJsonObject CustomerDialog::_body() const
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), _name->text().trimmed());
    putTrimmed(body, QStringLiteral("phone"), _phone->text());
    putTrimmed(body, QStringLiteral("email"), _email->text());
    // When readAmount() gives no value, for whatever was typed, 0 is sent, so the key is there in
    // every body.
    body.insert(QStringLiteral("creditLimit"), readAmount(_credit->text()).value_or(0.0));
    putTrimmed(body, QStringLiteral("taxNumber"), _taxNumber->text());
    putTrimmed(body, QStringLiteral("address"), _address->toPlainText());
    putTrimmed(body, QStringLiteral("street"), _street->text());
    putTrimmed(body, QStringLiteral("buildingNumber"), _building->text());
    putTrimmed(body, QStringLiteral("secondaryNumber"), _secondary->text());
    putTrimmed(body, QStringLiteral("district"), _district->text());
    putTrimmed(body, QStringLiteral("city"), _city->text());
    putTrimmed(body, QStringLiteral("postalCode"), _postal->text());
    putTrimmed(body, QStringLiteral("country"), _country->text());
    return body;
}

void CustomerDialog::_save()
{
    // Checked here as well as by the disabled button, because _save() is public and can be called
    // without a click.
    if (_saving)
        return;
    if (_name->text().trimmed().isEmpty()) {
        setError(t(u"Customer name is required", u"اسم العميل مطلوب"));
        return;
    }
    // The dialog holds the controller weakly. If it is already gone, nothing is sent and the form
    // stays as it was; otherwise this reference is passed on and keeps it alive during the
    // request.
    const std::shared_ptr<PosController> controller = _controller.lock();
    if (!controller)
        return;
    setSaving(true);
    setError(std::nullopt);
    // The presence of an id is what makes runSave() update instead of create.
    const std::optional<QString> id = _existing ? std::optional<QString>(_existing->id) : std::nullopt;
    // Named arguments: GCC 12 destroys a class temporary passed to a coroutine twice.
    const QPointer<CustomerDialog> self(this);
    // Taken before the request starts, so typing while it runs does not change what is sent.
    const QJsonObject body = _body();
    startDetached(runSave(controller, self, id, body), QStringLiteral("[customers]"));
}

// Static, with everything passed by value, because the dialog may be deleted while the request is
// awaited. The form is reached only through self, and only after the check that follows the wait.
QCoro::Task<void> CustomerDialog::runSave(std::shared_ptr<PosController> controller, QPointer<CustomerDialog> self,
                                          std::optional<QString> id, QJsonObject body)
{
    std::optional<Customer> saved;
    QString error;
    try {
        if (id) {
            // The controller puts the id into the path as one percent-encoded segment.
            const Customer updated = co_await controller->updateCustomer(*id, body);
            saved = updated;
        } else {
            const Customer created = co_await controller->createCustomer(body);
            saved = created;
        }
    } catch (...) {
        // Kept as text and shown further down, once it is known that the form is still there.
        error = failureText(std::current_exception());
    }
    // A form that was deleted or hidden in the meantime gets neither result nor error; the request
    // itself has still run.
    if (!self || !self->isVisible())
        co_return;
    if (saved)
        self->finish(*saved);
    else
        self->fail(error);
}

// _saved must be set before accept(), because showCustomerDialog() copies it out while accepted()
// is being delivered.
void CustomerDialog::finish(const Customer &customer)
{
    _saved = customer; // saving stays on: the form is going away
    accept();
}

// Makes the form usable again with its texts untouched, so the user can correct them and save once
// more.
void CustomerDialog::fail(const QString &text)
{
    setSaving(false);
    setError(text);
}

// The flag, both buttons and the Save caption change together here, so they cannot disagree about
// whether a request is running.
void CustomerDialog::setSaving(bool saving)
{
    _saving = saving;
    _saveButton->setEnabled(!saving);
    _cancelButton->setEnabled(!saving);
    _saveButton->setText(saving ? t(u"Saving…", u"جارٍ الحفظ…") : t(u"Save", u"حفظ"));
}

// Shows the text, or hides the line when there is none.
void CustomerDialog::setError(const std::optional<QString> &error)
{
    // True when the line is about to appear or go: hidden with a new error, or shown with none.
    // isHidden() reads the label's own flag, so it works even while the dialog itself is not on
    // screen.
    const bool changed = _error->isHidden() == error.has_value();
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
    if (changed)
        fitContent();
}

QCoro::Task<std::optional<Customer>> showCustomerDialog(QWidget *host, PosScope scope, std::optional<Customer> existing)
{
    // The host can be null here: the customer tab passes a guarded pointer that may have been
    // cleared.
    if (!host || !scope.controller)
        co_return std::nullopt;
    WindowOverlay *overlay = WindowOverlay::of(host);
    if (!overlay)
        co_return std::nullopt;
    std::shared_ptr<PosController> controller = scope.controller->shared_from_this();
    const bool english = uiIsEnglish(host);
    auto *dialog = new CustomerDialog(controller, existing, english);
    controller.reset(); // the open form does not keep a signed-out controller alive
    // The result is copied out while finished() is delivered: the overlay deletes the dialog afterwards.
    auto result = std::make_shared<std::optional<Customer>>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, result] { *result = dialog->saved(); });
    overlay->openDialog(dialog);
    const QPointer<QDialog> guard(dialog);
    // Focus is set after the dialog is opened, so the cashier can type the name at once.
    dialog->findChild<QLineEdit *>(QStringLiteral("custName"))->setFocus(Qt::PopupFocusReason);
    const std::optional<int> code = co_await dialogFinished(guard.data());
    // An empty code also differs from Accepted, so a wait that ends without a result counts as
    // cancelled.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    const std::optional<Customer> saved = *result;
    co_return saved;
}

} // namespace tamrik
