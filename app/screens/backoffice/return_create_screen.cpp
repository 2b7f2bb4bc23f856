/*
 * Shows the returnable lines of a sale, lets the user choose quantities and sends the chosen ones
 * as a return. The constructor builds the page and starts load(), whose answer buildLines() turns
 * into rows. The step buttons and the dialog both store their value through setQuantity(), and
 * _submit() collects the stored values for send(). The coroutines may outlive the page, so each
 * holds it in a QPointer and tests that after its wait before touching a member. relabel()
 * rewrites the texts from the current state, after loading as well as on a language change.
 */
#include "screens/backoffice/return_create_screen.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/dialog_result.h"
#include "components/loading_body.h"
#include "components/page_stack.h"
#include "components/page_title_bar.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "l10n/app_localizations.h"
#include "models/json_values.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tamrik {

namespace {

// Passed to startDetached() with each task this page starts.
const QString kArea = QStringLiteral("[returns]");
const QColor kMuted(0x6B7280);
// The plus button stops this short of the maximum, so 2.4999999 of 2.5 counts as all of it.
constexpr double kQuantityEpsilon = 1e-9;
// A fixed width keeps the minus and plus buttons in place while the number between them changes
// length.
constexpr int kQuantityBoxWidth = 40;

// The typed quantity: one field holding the current quantity, Cancel and Save.
class QuantityDialog : public QDialog
{
public:
    // Any text can be accepted here, by Save or by Enter; editQty() parses and clamps it
    // afterwards. The language comes in as a flag because the dialog is built without a parent.
    QuantityDialog(const QString &current, double max, bool english)
    {
        setObjectName(QStringLiteral("returnQuantityDialog"));
        setFixedWidth(320);
        setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        const auto t = [english](const char16_t *en, const char16_t *ar) {
            return QString::fromUtf16(english ? en : ar);
        };
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 18, 20, 16);
        column->setSpacing(12);
        auto *title = new QLabel(t(u"Quantity", u"الكمية"), this);
        title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
        column->addWidget(title);
        _field = new QLineEdit(current, this);
        _field->setObjectName(QStringLiteral("returnQuantityField"));
        _field->setPlaceholderText(QStringLiteral("0 - ") + ReturnCreateScreen::quantityLabel(max));
        _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Digits are typed left to right even when the dialog itself is laid out for Arabic.
        _field->setLayoutDirection(Qt::LeftToRight);
        column->addWidget(_field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(t(u"Cancel", u"إلغاء"), this);
        cancel->setObjectName(QStringLiteral("returnQuantityCancel"));
        // Push buttons in a QDialog are auto-default, so Enter could click Cancel. With that off
        // on both buttons, Enter in the field accepts through returnPressed.
        cancel->setAutoDefault(false);
        AppTheme::markOutlined(cancel);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        auto *save = new QPushButton(t(u"Save", u"حفظ"), this);
        save->setObjectName(QStringLiteral("returnQuantitySave"));
        save->setAutoDefault(false);
        AppTheme::markFilled(save);
        connect(save, &QPushButton::clicked, this, &QDialog::accept);
        connect(_field, &QLineEdit::returnPressed, this, &QDialog::accept);
        buttons->addWidget(save);
        column->addLayout(buttons);
    }

    QLineEdit *field() const { return _field; }

private:
    QLineEdit *_field;
};

// Makes one of the two step buttons of a row. The disabled colour is given in the style sheet
// because refreshLine() disables the buttons at the ends of the range.
QToolButton *stepButton(const QString &objectName, const QString &sign, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(sign);
    button->setAutoRaise(true);
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 22px; font-weight: 800; }"
                                         " QToolButton:disabled { color: %2; }")
                              .arg(AppTheme::kPrimary.name(), AppTheme::kDisabledText.name()));
    return button;
}

} // namespace

// The initialisers rely on the declaration order in the class: _invoiceNumber copies _saleId after
// the argument was moved into it, _rows needs _list, and the icon, spinner and text need _confirm
// as their parent.
ReturnCreateScreen::ReturnCreateScreen(PosScope scope, QString saleId, QWidget *parent)
    : QWidget(parent), _scope(scope), _saleId(std::move(saleId)), _invoiceNumber(_saleId),
      _titleBar(new PageTitleBar(this, QString(), this)), _list(new QWidget), _rows(new QVBoxLayout(_list)),
      _body(nullptr), _confirm(new QPushButton(this)), _confirmIcon(new QLabel(_confirm)),
      _spinner(new Spinner(Qt::white, 18, _confirm)), _confirmText(new QLabel(_confirm))
{
    setObjectName(QStringLiteral("returnCreateScreen"));
    setAutoFillBackground(true);

    _rows->setContentsMargins(12, 12, 12, 12);
    _rows->setSpacing(0);
    // The stretch stays the last item and pushes the rows to the top; buildLines() inserts each
    // row in front of it.
    _rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of _list, which was created without a parent.
    scroll->setWidget(_list);
    _body = new LoadingBody(scroll, this);

    _confirm->setObjectName(QStringLiteral("returnConfirm"));
    _confirm->setCursor(Qt::PointingHandCursor);
    _confirm->setMinimumHeight(50); // 15 px above and below the label
    AppTheme::markFilled(_confirm);
    // The button gets a layout of its own, so that refreshConfirm() can swap the check icon for
    // the spinner beside the text.
    auto *label = new QHBoxLayout(_confirm);
    label->setContentsMargins(12, 0, 12, 0);
    label->addStretch(1);
    _confirmIcon->setPixmap(appIconPixmap(AppIcon::Check, Qt::white, 20, devicePixelRatioF()));
    label->addWidget(_confirmIcon);
    _spinner->hide();
    label->addWidget(_spinner);
    _confirmText->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 700; background: "
                                               "transparent;"));
    label->addWidget(_confirmText);
    label->addStretch(1);
    connect(_confirm, &QPushButton::clicked, this, &ReturnCreateScreen::_submit);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_titleBar);
    column->addWidget(_body, 1);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(12, 12, 12, 12);
    bottom->addWidget(_confirm);
    column->addLayout(bottom);

    // relabel() leaves the body alone while _loading is set, so the loading view has to be chosen
    // here.
    _body->showLoading();
    relabel();
    startDetached(load(), kArea);
}

void ReturnCreateScreen::setInvoiceNumber(const QString &invoiceNumber)
{
    _invoiceNumber = invoiceNumber;
    relabel();
}

double ReturnCreateScreen::_max(const QJsonObject &line)
{
    return jsonNumber(line.value(QStringLiteral("returnableQuantity")));
}

// Tries the line's own name, then the name inside its product object, and last a generic word, so
// a row is not left without a label.
QString ReturnCreateScreen::_name(const QJsonObject &line)
{
    if (const auto name = jsonText(line.value(QStringLiteral("name"))))
        return *name;
    const QJsonValue product = line.value(QStringLiteral("product"));
    if (product.isObject())
        if (const auto name = jsonText(product.toObject().value(QStringLiteral("name"))))
            return *name;
    return globalText(QStringLiteral("Item"), QStringLiteral("صنف"));
}

std::optional<double> ReturnCreateScreen::_parseQty(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // C notation, no group separators, ASCII digits only
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Uses the fewest digits that read back as the same double: 3 gives "3" and 2.5 gives "2.5",
// without trailing zeros.
QString ReturnCreateScreen::quantityLabel(double quantity)
{
    return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

QString ReturnCreateScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

// Runs once, from the constructor. What the request needs is copied into locals first, and a
// failure is kept as text, so nothing in the page is touched until the check after the wait.
QCoro::Task<void> ReturnCreateScreen::load()
{
    QPointer<ReturnCreateScreen> self(this);
    PosController *controller = _scope.controller;
    const QString saleId = _saleId;
    QList<QJsonObject> lines;
    std::optional<QString> error;
    try {
        lines = co_await controller->returnableItems(saleId);
    } catch (...) {
        error = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    // The flag must be cleared before relabel(), which otherwise returns before it switches the
    // body from the loading view to the rows or a message.
    _loading = false;
    _error = error;
    if (!error)
        buildLines(lines);
    relabel();
}

// Adds a row for each line that still has something to return. The available and quantity texts
// stay empty here; the relabel() that follows in load() fills them and sets the state of the step
// buttons.
void ReturnCreateScreen::buildLines(const QList<QJsonObject> &lines)
{
    for (const QJsonObject &line : lines) {
        const double max = _max(line);
        // Written as a negation so that NaN is skipped along with 0 and negative values.
        if (!(max > 0))
            continue;
        LineRow row;
        row.lineId = jsonTextForm(line.value(QStringLiteral("lineId")));
        row.max = max;
        auto *entry = new QWidget(_list);
        entry->setObjectName(QStringLiteral("returnLine_") + row.lineId);
        auto *layout = new QHBoxLayout(entry);
        layout->setContentsMargins(4, 10, 4, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        row.name = new QLabel(_name(line), entry);
        row.name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(row.name);
        row.available = new QLabel(entry);
        row.available->setStyleSheet(QStringLiteral("color: %1;").arg(kMuted.name()));
        texts->addWidget(row.available);
        layout->addLayout(texts, 1);
        row.minus = stepButton(QStringLiteral("returnMinus"), QStringLiteral("−"), entry);
        row.quantity = new QPushButton(entry);
        row.quantity->setObjectName(QStringLiteral("returnQuantity"));
        row.quantity->setFlat(true);
        row.quantity->setCursor(Qt::PointingHandCursor);
        row.quantity->setFixedWidth(kQuantityBoxWidth);
        row.quantity->setStyleSheet(QStringLiteral("QPushButton { font-size: 16px; font-weight: 800; border: none; }"));
        row.plus = stepButton(QStringLiteral("returnPlus"), QStringLiteral("+"), entry);
        layout->addWidget(row.minus);
        layout->addWidget(row.quantity);
        layout->addWidget(row.plus);
        // The handlers capture copies of the id and the maximum, since row is a local that ends
        // with this pass of the loop.
        const QString lineId = row.lineId;
        // Stepping down stops at 0: from 0.5 the result is 0, not -0.5.
        connect(row.minus, &QToolButton::clicked, this,
                [this, lineId] { setQuantity(lineId, std::max(quantity(lineId) - 1, 0.0)); });
        // Stepping up stops at the maximum: with 2.5 available, the clicks give 1, 2 and then 2.5.
        connect(row.plus, &QToolButton::clicked, this, [this, lineId, max] {
            if (quantity(lineId) < max - kQuantityEpsilon)
                setQuantity(lineId, std::min(quantity(lineId) + 1, max));
        });
        connect(row.quantity, &QPushButton::clicked, this, [this, lineId, max] { _editQty(lineId, max); });
        // Each row but the first gets a divider above it, so there is none over the first row or
        // under the last.
        if (!_lines.isEmpty()) {
            auto *divider = new QFrame(_list);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::kLine.name()));
            _rows->insertWidget(_rows->count() - 1, divider);
        }
        // The index count() - 1 is that of the trailing stretch, so the row lands after the
        // earlier rows and before the stretch.
        _rows->insertWidget(_rows->count() - 1, entry);
        _lines.append(row);
    }
}

QStringList ReturnCreateScreen::lineIds() const
{
    QStringList ids;
    for (const LineRow &row : _lines)
        ids.append(row.lineId);
    return ids;
}

// Finds a row by a linear search and gives null for an id that is not shown. The pointer refers
// into _lines, so it must not be kept across a change of that list.
const ReturnCreateScreen::LineRow *ReturnCreateScreen::rowOf(const QString &lineId) const
{
    for (const LineRow &row : _lines)
        if (row.lineId == lineId)
            return &row;
    return nullptr;
}

QToolButton *ReturnCreateScreen::minusButton(const QString &lineId) const
{
    const LineRow *row = rowOf(lineId);
    return row ? row->minus : nullptr;
}

QToolButton *ReturnCreateScreen::plusButton(const QString &lineId) const
{
    const LineRow *row = rowOf(lineId);
    return row ? row->plus : nullptr;
}

QPushButton *ReturnCreateScreen::quantityButton(const QString &lineId) const
{
    const LineRow *row = rowOf(lineId);
    return row ? row->quantity : nullptr;
}

// Stores the value as given: the callers keep it within 0 and the line's maximum.
void ReturnCreateScreen::setQuantity(const QString &lineId, double quantity)
{
    if (!_chosen.contains(lineId))
        _changeOrder.append(lineId); // a line stepped back to 0 keeps its place
    // The value is stored before the refresh, because refreshLine() reads it back through
    // quantity().
    _chosen.insert(lineId, quantity);
    if (const LineRow *row = rowOf(lineId))
        refreshLine(*row);
}

// Brings one row in line with its stored quantity and the current language. An untouched line has
// no entry in _chosen and so reads as 0, with minus disabled.
void ReturnCreateScreen::refreshLine(const LineRow &row)
{
    const double q = quantity(row.lineId);
    row.available->setText(t(u"Available to return: ", u"المتاح للإرجاع: ") + quantityLabel(row.max));
    row.quantity->setText(quantityLabel(q));
    row.quantity->setAccessibleName(t(u"Quantity", u"الكمية") + QLatin1Char(' ') + quantityLabel(q));
    row.minus->setEnabled(q > 0);
    // The same limit as in the click handler of the plus button, so the button is disabled exactly
    // when a click would change nothing.
    row.plus->setEnabled(q < row.max - kQuantityEpsilon);
    row.minus->setAccessibleName(t(u"Less", u"أقل"));
    row.plus->setAccessibleName(t(u"More", u"أكثر"));
}

void ReturnCreateScreen::_editQty(const QString &lineId, double max)
{
    startDetached(editQty(lineId, max), kArea);
}

// The id is taken by value: a reference could dangle once the coroutine waits for the dialog.
QCoro::Task<void> ReturnCreateScreen::editQty(QString lineId, double max)
{
    QPointer<ReturnCreateScreen> self(this);
    WindowOverlay *overlay = WindowOverlay::of(this);
    if (!overlay)
        co_return;
    auto *dialog = new QuantityDialog(quantityLabel(quantity(lineId)), max, uiIsEnglish(this));
    // The text is taken as Save closes the dialog: the overlay deletes it once it has finished.
    auto typed = std::make_shared<std::optional<QString>>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] { *typed = dialog->field()->text(); });
    overlay->openDialog(dialog);
    dialog->field()->setFocus(Qt::PopupFocusReason);
    // With the old quantity selected, the first key typed replaces it.
    dialog->field()->selectAll();
    co_await dialogFinished(dialog);
    // Cancel leaves the shared text unset, so the quantity stays as it was. The shared pointer
    // keeps the text readable after the dialog has been deleted.
    if (!self || !*typed)
        co_return;
    const std::optional<double> value = _parseQty(**typed);
    // Text that is not a number is dropped without a message, and the old quantity stays.
    if (!value)
        co_return;
    // With a maximum of 2.5, a typed 7 becomes 2.5 and a typed -1 becomes 0.
    setQuantity(lineId, std::clamp(*value, 0.0, max));
}

// Collects the items from _changeOrder rather than from the rows. If line B is changed first, then
// A, and B is stepped back to 0, only A is sent.
void ReturnCreateScreen::_submit()
{
    if (_sending)
        return;
    QJsonArray items;
    for (const QString &lineId : std::as_const(_changeOrder)) {
        const double q = quantity(lineId);
        if (q > 0)
            items.append(QJsonObject{{QStringLiteral("lineId"), lineId}, {QStringLiteral("quantity"), q}});
    }
    if (items.isEmpty()) {
        showAppToast(this, t(u"Select a quantity to return at least one item", u"اختر كمية لإرجاع صنف واحد على الأقل"),
                     true);
        return;
    }
    // Set before the task starts, so that a second call returns at the top and the button is
    // already disabled while the request runs.
    _sending = true;
    refreshConfirm();
    startDetached(send(std::move(items)), kArea);
}

QCoro::Task<void> ReturnCreateScreen::send(QJsonArray items)
{
    // The overlay and the texts are taken first: the messages show even when the page has gone.
    const QPointer<WindowOverlay> overlay = WindowOverlay::of(this);
    const QString done = t(u"Return created successfully ✅", u"تم إنشاء المرتجع بنجاح ✅");
    const QString failed = t(u"Couldn't create the return: ", u"تعذّر إنشاء المرتجع: ");
    QPointer<ReturnCreateScreen> self(this);
    PosController *controller = _scope.controller;
    const QString saleId = _saleId;
    std::optional<QString> error;
    try {
        co_await controller->createReturn(saleId, items);
    } catch (...) {
        error = exceptionText(std::current_exception());
    }
    // On success the toast goes to the overlay rather than the page, as the page closes right
    // after it.
    if (!error) {
        showAppToastOn(overlay.data(), done);
        // Only this page closes, and only while it is there: the user may have left it meanwhile.
        if (self)
            if (PageStack *stack = PageStack::of(self))
                stack->pop(self);
        co_return; // the flag stays set: nothing is sent twice
    }
    // After a failure the button works again and the chosen quantities are still there, so the
    // user can try once more.
    if (self) {
        _sending = false;
        refreshConfirm();
    }
    showAppToastOn(overlay.data(), failed + *error, true);
}

// Derives the whole look of the button from _sending, so each change of that flag must be followed
// by a call here.
void ReturnCreateScreen::refreshConfirm()
{
    _confirm->setEnabled(!_sending);
    _confirmIcon->setVisible(!_sending);
    _spinner->setVisible(_sending);
    _confirmText->setText(_sending ? t(u"Sending…", u"جارٍ الإرسال…") : t(u"Confirm return", u"تأكيد المرتجع"));
    _confirm->setAccessibleName(_confirmText->text()); // the text is a label inside the button
}

// Safe to repeat at any time, as it only rewrites texts and states; before the rows exist it
// updates just the title and the button.
void ReturnCreateScreen::relabel()
{
    _titleBar->setTitle(t(u"Return from ", u"إرجاع من ") + _invoiceNumber);
    refreshConfirm();
    for (const LineRow &row : std::as_const(_lines))
        refreshLine(row);
    if (_loading)
        return;
    // The error is tested before the empty list, because a failed load leaves _lines empty too and
    // would otherwise read as an invoice with nothing to return.
    if (_error)
        _body->showMessage(t(u"Couldn't load items\n", u"تعذّر تحميل الأصناف\n") + *_error);
    else if (_lines.isEmpty())
        _body->showMessage(t(u"No returnable items in this invoice", u"لا توجد أصناف قابلة للإرجاع في هذه الفاتورة"));
    else
        _body->showContent();
}

void ReturnCreateScreen::changeEvent(QEvent *event)
{
    // The texts are set in code, so a language change has to write them again.
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

} // namespace tamrik
