/*
 * Shows the open shift's figures, takes the counted cash and closes the shift with it. A change in
 * the amount field runs rebuild(), which remakes the figure rows, compares the count with
 * expected() and allows confirming only for a readable amount. _submit() then passes the amount to
 * a detached coroutine, which can outlast the dialog and reports an error on the window's overlay.
 * The controller is held weakly, so the methods lock it for each use and cope with its being gone.
 */
#include "screens/cashier/close_shift_dialog.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "models/pay_method.h"
#include "screens/cashier/amount_field.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

constexpr char kAmber[] = "#B45309";
constexpr char kAmberTint[] = "#FEF3C7";
constexpr char kGreen[] = "#15803D";
constexpr char kGreenTint[] = "#DCFCE7";
constexpr char kOrange[] = "#EA580C";
constexpr char kAmberFill[] = "#D97706";
constexpr char kAmberPale[] = "#FCD9A8";
constexpr int kMaxBodyHeight = 460;

// Shares ownership of the controller until the call has ended, and holds the dialog and overlay by
// guarded pointers because either may go during the wait. The dialog closes on failure as well as
// on success, which is why the error goes to the overlay and not into the dialog.
QCoro::Task<void> closeAndReport(std::shared_ptr<PosController> controller, QPointer<QDialog> dialog,
                                 QPointer<WindowOverlay> overlay, double counted)
{
    const std::optional<QString> error = co_await controller->closeShift(counted);
    // A dialog dismissed during the wait, say by Cancel, has its result already and is not
    // accepted on top of it.
    if (dialog && dialog->isVisible())
        dialog->accept();
    if (error)
        showAppToastOn(overlay.data(), *error, true);
}

// Unknown wire names, "cash" among them, count as cash.
PayMethod methodOfWire(const QString &wire)
{
    const std::optional<PayMethod> method = PayMethodX::fromWireName(wire);
    return method.value_or(PayMethod::cash);
}

} // namespace

DrawerDifference drawerDifference(double counted, double expected)
{
    // A difference of 0.00999… in doubles is still one cent: decide on whole cents, halves away from zero.
    const double cents = std::round((counted - expected) * 100);
    // A NaN or infinite difference leaves here too, so it never turns into an amount on screen.
    if (cents == 0 || !std::isfinite(cents))
        return {};
    return {cents > 0 ? DrawerDifference::Kind::Surplus : DrawerDifference::Kind::Shortage, std::fabs(cents) / 100};
}

CloseShiftDialog::CloseShiftDialog(std::shared_ptr<PosController> controller, QPointer<WindowOverlay> overlay,
                                   double pendingCash, bool english, QWidget *parent)
    : QDialog(parent), _controller(controller), _overlay(std::move(overlay)), _pendingCash(pendingCash),
      _english(english)
{
    setObjectName(QStringLiteral("closeShiftDialog"));
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(10);
    auto *title = new QLabel(t(u"Close shift", u"إغلاق الوردية"), this);
    title->setObjectName(QStringLiteral("closeShiftTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    _scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    _body = body;
    // fitContent() measures wrapped text for this same width, so the two must stay equal.
    body->setFixedWidth(kWidth);
    // Room for the content and a scroll bar beside it, so nothing is cut when the figures scroll.
    scroll->setMinimumWidth(kWidth + scroll->verticalScrollBar()->sizeHint().width());
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The figures are remade on every rebuild; the field and the box below them are kept.
    _figures = new QWidget(body);
    _column->addWidget(_figures);
    _counted = addAmountField(_column, QStringLiteral("countedCash"),
                              t(u"Actual counted cash in drawer", u"النقد الفعلي المعدود بالدرج"));
    connect(_counted, &QLineEdit::textChanged, this, &CloseShiftDialog::rebuild);
    // Enter submits under the same condition as the button: only while the amount is readable.
    connect(_counted, &QLineEdit::returnPressed, this, [this] {
        if (_confirm->isEnabled())
            _submit();
    });
    _difference = new QLabel(body);
    _difference->setObjectName(QStringLiteral("differenceBox"));
    _difference->setTextFormat(Qt::PlainText);
    _difference->setAlignment(Qt::AlignCenter);
    _difference->setMinimumHeight(40);
    _column->addWidget(_difference);
    _column->addStretch(1);

    // The buttons end where the figures and the field end, not under the scroll bar's room beside them.
    auto *actionsRow = new QWidget(this);
    actionsRow->setFixedWidth(kWidth);
    auto *actions = new QHBoxLayout(actionsRow);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    auto *cancel = new QPushButton(t(u"Cancel", u"إلغاء"), this);
    cancel->setObjectName(QStringLiteral("closeShiftCancel"));
    // With auto-default off on both buttons, Enter in the amount field presses neither; otherwise
    // it could cancel the dialog, or submit a second time beside the returnPressed handler.
    cancel->setAutoDefault(false);
    AppTheme::markOutlined(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    _confirm = new QPushButton(appIcon(AppIcon::Lock, Qt::white, 18), t(u"Close shift", u"إغلاق الوردية"), this);
    _confirm->setObjectName(QStringLiteral("closeShiftConfirm"));
    _confirm->setAutoDefault(false);
    // Cancel's box: its padding, and a border in the fill's own colour, so both stand as tall.
    _confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                                           " border-radius: 10px; padding: 8px 16px; font-weight: bold; }"
                                           " QPushButton:disabled { border-color: %2; }")
                                .arg(QLatin1String(kAmberFill), QLatin1String(kAmberPale)) +
                            AppTheme::disabledButtonRule(QLatin1String(kAmberPale)));
    connect(_confirm, &QPushButton::clicked, this, &CloseShiftDialog::_submit);
    actions->addWidget(_confirm);
    outer->addWidget(actionsRow, 0, Qt::AlignLeading);

    // Comes last because rebuild() uses the amount field, the difference box and the confirm
    // button, which must all exist by then.
    rebuild();
}

void CloseShiftDialog::fitContent()
{
    // The scroll area shows the whole content up to a height, then scrolls; the window's modal layer
    // places the dialog again when its size hint changes.
    _column->activate();
    // The offline note wraps, so its height depends on the width and a plain size hint could be
    // wrong.
    const int wanted = _body->hasHeightForWidth() ? _body->heightForWidth(kWidth) : _body->sizeHint().height();
    // Content 300 high gets a minimum of 300; content 700 high gets 460 and scrolls.
    _scroll->setMinimumHeight(qMin(wanted, kMaxBodyHeight));
}

QString CloseShiftDialog::t(const char16_t *english, const char16_t *arabic) const
{
    return QString::fromUtf16(_english ? english : arabic);
}

// Without a controller or an open shift the base is 0 and only the pending cash remains. With 500
// expected on the shift and 75 pending, the drawer should hold 575.
double CloseShiftDialog::expected() const
{
    const std::shared_ptr<PosController> controller = _controller.lock();
    const double base = controller && controller->shift() ? controller->shift()->expectedCash : 0.0;
    return base + _pendingCash;
}

// Runs once at construction and again on each change of the amount. The new rows are built in a
// separate widget and swapped in whole, while the amount field stays in place and so keeps its
// focus and cursor during typing.
void CloseShiftDialog::rebuild()
{
    const std::shared_ptr<PosController> controller = _controller.lock();
    const std::optional<PosShift> shift = controller ? controller->shift() : std::nullopt;

    auto *figures = new QWidget;
    auto *rows = new QVBoxLayout(figures);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    if (shift && shift->offline) {
        auto *note = new QLabel(t(u"Shift opened offline — the figures are provisional and settled after syncing with "
                                  u"the server.",
                                  u"وردية مفتوحة دون اتصال — الأرقام مبدئية، تُسوّى نهائيًا بعد المزامنة مع الخادم."),
                                figures);
        note->setObjectName(QStringLiteral("offlineNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px 10px;")
                                .arg(QLatin1String(kAmberTint), QLatin1String(kAmber)));
        rows->addWidget(note);
        rows->addSpacing(6);
    }
    // With no shift the new widget stays empty but is still swapped in, so no outdated figures
    // remain.
    if (shift) {
        addFigureRow(rows, QStringLiteral("kvSalesCount"), t(u"Number of invoices", u"عدد الفواتير"),
                     QString::number(shift->salesCount));
        for (auto it = shift->totals.cbegin(); it != shift->totals.cend(); ++it) {
            const QString label =
                PayMethodX::label(methodOfWire(it.key())) + QStringLiteral(" (%1)").arg(it.value().count);
            // The row is named by the wire name, not the label, so two unknown methods that both
            // read as cash still get different names.
            addFigureRow(rows, QStringLiteral("kvMethod_") + it.key(), label,
                         moneyText(it.value().paid, uiIsEnglish(this)));
        }
        auto *divider = new QFrame(figures);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
        rows->addWidget(divider);
        QLabel *expectedValue = addFigureRow(
            rows, QStringLiteral("expectedCash"), t(u"Expected cash in drawer", u"النقد المتوقع بالدرج"),
            moneyText(expected(), uiIsEnglish(this)), QStringLiteral("color: %1;").arg(QLatin1String(kOrange)));
        // addFigureRow() returns only the value's label, so the label beside it is looked up by
        // object name.
        if (auto *name = figures->findChild<QLabel *>(QStringLiteral("expectedCashLabel")))
            name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // Keeps the plain number beside the formatted, language-dependent text.
        expectedValue->setProperty("amount", expected());
    }
    if (_figures) {
        // The new widget takes the old one's place in the column, so the figures stay above the
        // amount field.
        delete _column->replaceWidget(_figures, figures); // the old layout item is ours to delete
        // Deleting at once works because the signal that leads here comes from the amount field,
        // which is not a child of the figures.
        delete _figures;
    }
    figures->setParent(_column->parentWidget());
    // A child added to a parent already on screen stays hidden until it is shown.
    figures->show();
    _figures = figures;

    const std::optional<double> counted = readAmount(_counted->text());
    // The test is for a value, not for a number above zero, so an amount read as 0 can be
    // confirmed for an empty drawer.
    _confirm->setEnabled(counted.has_value());
    _difference->setVisible(counted.has_value());
    if (!counted) {
        // Hiding the difference box changes the content's height, so this early way out has to fit
        // it as well.
        fitContent();
        return;
    }
    const DrawerDifference d = drawerDifference(*counted, expected());
    QString text;
    switch (d.kind) {
    case DrawerDifference::Kind::Match:
        text = t(u"Drawer matches exactly", u"الدرج مطابق تماماً");
        break;
    case DrawerDifference::Kind::Surplus:
        text = t(u"Surplus", u"زيادة") + QStringLiteral(": ") + moneyText(d.amount, uiIsEnglish(this));
        break;
    case DrawerDifference::Kind::Shortage:
        text = t(u"Shortage", u"عجز") + QStringLiteral(": ") + moneyText(d.amount, uiIsEnglish(this));
        break;
    }
    const bool match = d.kind == DrawerDifference::Kind::Match;
    _difference->setText(text);
    // Names the outcome independently of the language of the text.
    _difference->setProperty("kind", match ? QStringLiteral("match")
                                           : (d.kind == DrawerDifference::Kind::Surplus ? QStringLiteral("surplus")
                                                                                        : QStringLiteral("shortage")));
    // Only a match is green; surplus and shortage share the amber colours and differ by their
    // text.
    _difference->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px 10px;"
                       " font-weight: bold;")
            .arg(QLatin1String(match ? kGreenTint : kAmberTint), QLatin1String(match ? kGreen : kAmber)));
    fitContent();
}

// Reached from the confirm button and from Enter. The amount is read again from the field, and
// nothing happens if it is unreadable or the controller has gone.
void CloseShiftDialog::_submit()
{
    const std::shared_ptr<PosController> controller = _controller.lock();
    const std::optional<double> counted = readAmount(_counted->text());
    if (!controller || !counted)
        return;
    // Named arguments: GCC 12 destroys a class temporary passed to a coroutine twice.
    const QPointer<QDialog> self(this);
    // The coroutine gets a guarded pointer instead of this, since the dialog may be destroyed
    // before the shift has closed.
    startDetached(closeAndReport(controller, self, _overlay, *counted), QStringLiteral("[shift]"));
}

} // namespace tamrik
