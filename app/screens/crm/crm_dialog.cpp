/*
 * Provides the shared frame of the CRM forms: a title, a scrolling column of fields with an error
 * line on top, and Cancel and confirm buttons. A derived form adds fields with the helpers here,
 * sets its texts and then calls fitContent(). The confirm button leads to the form's _save(),
 * which calls submit(); run() awaits the request and either accepts the dialog or shows the
 * failure and allows another try. showCrmDialog() opens a form and turns its finish code into an
 * answer.
 */
#include "screens/crm/crm_dialog.h"

#include "components/app_icons.h"
#include "components/dialog_result.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "core/failure_text.h"
#include "screens/cashier/amount_field.h"
#include "theme/app_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kMaxContentHeight = 520;
constexpr int kFieldGap = 12;

} // namespace

CrmDialog::CrmDialog(const QString &objectName, int contentWidth, bool english,
                     std::shared_ptr<PosController> controller, QWidget *parent)
    : QDialog(parent), _english(english), _controller(controller), _contentWidth(contentWidth)
{
    setObjectName(objectName);
    // The language is fixed when the dialog is built; t() uses the same flag, so texts and
    // direction agree.
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(10);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("crmDialogTitle"));
    _title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    outer->addWidget(_title);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content = new QWidget(_scroll);
    _content->setFixedWidth(contentWidth);
    // Room for the content and a scroll bar beside it, so nothing is cut when the form scrolls.
    _scroll->setMinimumWidth(contentWidth + _scroll->verticalScrollBar()->sizeHint().width());
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _error = new QLabel(_content);
    _error->setObjectName(QStringLiteral("crmDialogError"));
    _error->setWordWrap(true);
    _error->setTextFormat(Qt::PlainText);
    _error->setStyleSheet(QStringLiteral("color: #DC2626;"));
    // The label's hidden flag is also the error state: error() and setError() read it instead of a
    // separate member.
    _error->hide();
    column->addWidget(_error);
    _fields = new QVBoxLayout;
    _fields->setSpacing(kFieldGap);
    column->addLayout(_fields);
    // Takes the spare height when the scroll area is taller than the form, so the fields stay
    // together at the top.
    column->addStretch(1);
    _scroll->setWidget(_content);
    outer->addWidget(_scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _cancel = new QPushButton(t(u"Cancel", u"إلغاء"), this);
    _cancel->setObjectName(QStringLiteral("crmDialogCancel"));
    _cancel->setAutoDefault(false);
    AppTheme::markOutlined(_cancel);
    // A code of its own lets crmDialogResult() report a press of Cancel as false; codes other than
    // this and Accepted give no answer.
    connect(_cancel, &QPushButton::clicked, this, [this] { done(kCancelled); });
    actions->addWidget(_cancel);
    _confirm = new QPushButton(this);
    _confirm->setObjectName(QStringLiteral("crmDialogConfirm"));
    _confirm->setAutoDefault(false);
    _confirm->setMinimumHeight(40);
    AppTheme::markFilled(_confirm);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (!_saving)
            _save();
    });
    actions->addWidget(_confirm);
    outer->addLayout(actions);
}

// Both texts must be null-terminated, since no length is passed.
QString CrmDialog::t(const char16_t *english, const char16_t *arabic) const
{
    return QString::fromUtf16(_english ? english : arabic);
}

void CrmDialog::setTexts(Texts texts)
{
    _texts = std::move(texts);
    _title->setText(_texts.title);
    setAccessibleName(_texts.title);
    // Puts the new confirm or busy text on the button without changing the saving state.
    setSaving(_saving);
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// dialog is not yet on screen, and an error set early would be missed.
std::optional<QString> CrmDialog::error() const
{
    if (_error->isHidden())
        return std::nullopt;
    return _error->text();
}

// Give the field its object name first, because the label's name is built from it: "apptTitle"
// gives "apptTitleLabel". The field moves into the returned holder, which then owns it.
QWidget *CrmDialog::labelled(const QString &caption, QWidget *field)
{
    auto *holder = new QWidget(_content);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *label = new QLabel(caption, holder);
    label->setObjectName(field->objectName() + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("color: #4B5563; font-weight: 600;"));
    label->setBuddy(field);
    column->addWidget(label);
    field->setParent(holder);
    field->setAccessibleName(caption);
    column->addWidget(field);
    return holder;
}

QLineEdit *CrmDialog::lineField(const QString &objectName)
{
    auto *field = new QLineEdit(_content);
    field->setObjectName(objectName);
    field->setMinimumHeight(40);
    return field;
}

QLineEdit *CrmDialog::amountField(const QString &objectName)
{
    QLineEdit *field = lineField(objectName);
    // Amounts read left to right in the Arabic form too.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachFormatter(field, std::make_shared<WesternDigitsFormatter>(true));
    return field;
}

QPlainTextEdit *CrmDialog::textArea(const QString &objectName, int lines)
{
    auto *area = new QPlainTextEdit(_content);
    area->setObjectName(objectName);
    // Tab moves to the next field instead of typing a tab character.
    area->setTabChangesFocus(true);
    // Two lines with a spacing of 16 pixels give 2 × 16 + 18 = 50 pixels.
    area->setFixedHeight(lines * area->fontMetrics().lineSpacing() + 18);
    return area;
}

QPushButton *CrmDialog::calendarButton(const QString &objectName)
{
    auto *button = new QPushButton(_content);
    button->setObjectName(objectName);
    button->setIcon(appIcon(AppIcon::Calendar, AppTheme::kOutlinedText, 18));
    button->setAutoDefault(false);
    button->setMinimumHeight(40);
    AppTheme::markOutlined(button);
    return button;
}

QComboBox *CrmDialog::customerChoice(const QString &objectName, const QList<Customer> &customers, bool withNone)
{
    auto *box = new QComboBox(_content);
    box->setObjectName(objectName);
    box->setMinimumHeight(40);
    // The entry without data stands for no customer; readers of the box test currentData() for
    // validity.
    if (withNone)
        box->addItem(QStringLiteral("—"), QVariant()); // no customer
    for (const Customer &customer : customers)
        box->addItem(customer.name, customer.id);
    // Qt selects the first item added to an empty box. Clearing the selection makes the user
    // choose, instead of silently taking the first customer.
    if (!withNone)
        box->setCurrentIndex(-1);
    return box;
}

QWidget *CrmDialog::pair(QWidget *start, QWidget *end)
{
    auto *row = new QWidget(_content);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(start, 1);
    layout->addWidget(end, 1);
    return row;
}

// Empty or unreadable text counts as 0, so a caller that must tell it from a typed zero has to
// look at the text itself.
double CrmDialog::amountOf(const QLineEdit *field)
{
    return readAmount(field->text()).value_or(0.0);
}

void CrmDialog::setError(const std::optional<QString> &text)
{
    // True when the label appears or disappears: hidden with a text given is true == true, and
    // shown with none given is false == false. Replacing one error by another gives false == true,
    // so the height is left alone.
    const bool changed = _error->isHidden() == text.has_value();
    _error->setText(text.value_or(QString()));
    _error->setVisible(text.has_value());
    if (changed)
        fitContent();
}

// The layout is activated first so that the measurement includes fields and errors just added or
// hidden. Wrapped text makes the height depend on the width, hence heightForWidth(). A form 300
// pixels high gets a minimum of 300, while one of 700 gets 520 and scrolls.
void CrmDialog::fitContent()
{
    _content->layout()->activate();
    const int wanted =
        _content->hasHeightForWidth() ? _content->heightForWidth(_contentWidth) : _content->sizeHint().height();
    _scroll->setMinimumHeight(qMin(wanted, kMaxContentHeight));
}

// Both buttons are locked during a save, so the user can neither send twice nor cancel through the
// button.
void CrmDialog::setSaving(bool saving)
{
    _saving = saving;
    _confirm->setEnabled(!saving);
    _cancel->setEnabled(!saving);
    _confirm->setText(saving ? _texts.busy : _texts.confirm);
}

// Starts the request and returns at once; the outcome is handled in run(). It does nothing if a
// save is running or the controller no longer exists.
void CrmDialog::submit(std::function<QCoro::Task<void>(PosController &)> request)
{
    const std::shared_ptr<PosController> controller = _controller.lock();
    if (_saving || !controller)
        return;
    // Removes the error of the previous try before the new one starts.
    setError(std::nullopt);
    setSaving(true);
    // Named arguments: g++ 12 destroys a class temporary passed to a coroutine twice.
    const QPointer<CrmDialog> self(this);
    // Holds the shared controller, so the reference given to the request stays valid even if the
    // dialog closes and the rest of the app lets the controller go.
    const std::function<QCoro::Task<void>()> send = [controller, request = std::move(request)] {
        return request(*controller);
    };
    startDetached(run(self, send), QStringLiteral("[crm]"));
}

QCoro::Task<void> CrmDialog::run(QPointer<CrmDialog> self, std::function<QCoro::Task<void>()> request)
{
    std::optional<QString> failure;
    try {
        // The call itself is inside the try, so an exception thrown before the task is returned is
        // handled like one from the wait.
        QCoro::Task<void> pending = request();
        co_await pending;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Dismissed meanwhile: the dialog is gone, or going, and its page reads nothing from it.
    if (!self || !self->isVisible())
        co_return;
    if (failure) {
        // Unlocks the buttons and leaves the dialog open with what was typed, so the user can
        // correct it and try again.
        self->setSaving(false);
        self->setError(failure);
        co_return;
    }
    self->accept(); // saving stays on: the dialog is going away
}

std::optional<bool> crmDialogResult(std::optional<int> code)
{
    if (code == QDialog::Accepted)
        return true;
    if (code == CrmDialog::kCancelled)
        return false;
    return std::nullopt;
}

// Takes over the dialog from the caller. With no host or overlay to show it, the dialog is deleted
// here and the answer is empty, the same as for a dismissed one.
QCoro::Task<std::optional<bool>> showCrmDialog(QWidget *host, CrmDialog *dialog)
{
    WindowOverlay *overlay = host ? WindowOverlay::of(host) : nullptr;
    if (!overlay) {
        delete dialog;
        co_return std::nullopt;
    }
    overlay->openDialog(dialog);
    const QPointer<QDialog> guard(dialog);
    const std::optional<int> code = co_await dialogFinished(guard.data());
    co_return crmDialogResult(code);
}

} // namespace tamrik
