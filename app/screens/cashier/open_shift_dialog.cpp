/*
 * Asks for the cash in the drawer and hands the number to the controller in a detached coroutine.
 * The confirm button and Return in the field both lead to _submit, which reads the amount and
 * starts openAndClose. That task waits for the controller's answer, closes the dialog, and only
 * then shows a refusal on the overlay. It can outlive the dialog, so it works on its own
 * parameters and not on the dialog's members.
 */
#include "screens/cashier/open_shift_dialog.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "screens/cashier/amount_field.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kDialogWidth = 380;

// Everything is taken by value so that it lives in the coroutine's frame: the shared_ptr keeps the
// controller alive across the wait, and each QPointer reads null if its widget is destroyed
// meanwhile.
QCoro::Task<void> openAndClose(std::shared_ptr<PosController> controller, QPointer<QDialog> dialog,
                               QPointer<WindowOverlay> overlay, double openingFloat)
{
    const std::optional<QString> error = co_await controller->openShift(openingFloat);
    // The cashier may have cancelled during the wait; accepting a dialog that is already hidden
    // would overwrite its rejected result.
    if (dialog && dialog->isVisible())
        dialog->accept();
    if (error)
        showAppToastOn(overlay.data(), *error, true);
}

} // namespace

OpenShiftDialog::OpenShiftDialog(std::shared_ptr<PosController> controller, QPointer<WindowOverlay> overlay,
                                 bool english, QWidget *parent)
    : QDialog(parent), _controller(controller), _overlay(std::move(overlay))
{
    setObjectName(QStringLiteral("openShiftDialog"));
    setFixedWidth(kDialogWidth);
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    auto t = [english](const char16_t *en, const char16_t *ar) { return QString::fromUtf16(english ? en : ar); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(8);
    auto *title = new QLabel(t(u"Open a new shift", u"فتح وردية جديدة"), this);
    title->setObjectName(QStringLiteral("openShiftTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    column->addWidget(title);
    column->addSpacing(6);

    _float = addAmountField(
        column, QStringLiteral("openingFloat"), t(u"Opening float (cash in drawer)", u"العهدة الافتتاحية (نقد بالدرج)"),
        t(u"The cash in the drawer at the start of the shift", u"المبلغ النقدي الموجود في الدرج عند بداية الوردية"));
    _float->setText(QStringLiteral("0"));
    connect(_float, &QLineEdit::returnPressed, this, &OpenShiftDialog::_submit);

    column->addSpacing(10);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(t(u"Cancel", u"إلغاء"), this);
    cancel->setObjectName(QStringLiteral("openShiftCancel"));
    // With auto-default off on both buttons, Return in the amount field runs only the
    // returnPressed connection; otherwise QDialog would click a button for the same key.
    cancel->setAutoDefault(false);
    AppTheme::markOutlined(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    _confirm = new QPushButton(appIcon(AppIcon::LockOpen, Qt::white, 18), t(u"Open shift", u"فتح الوردية"), this);
    _confirm->setObjectName(QStringLiteral("openShiftConfirm"));
    _confirm->setAutoDefault(false);
    _confirm->setMinimumHeight(40);
    AppTheme::markFilled(_confirm);
    connect(_confirm, &QPushButton::clicked, this, &OpenShiftDialog::_submit);
    actions->addWidget(_confirm);
    column->addLayout(actions);
}

void OpenShiftDialog::_submit()
{
    // The dialog holds the controller weakly; once it is gone a press does nothing and the dialog
    // stays open.
    const std::shared_ptr<PosController> controller = _controller.lock();
    if (!controller)
        return;
    const double openingFloat = readAmount(_float->text()).value_or(0.0);
    // Named arguments: GCC 12 destroys a class temporary passed to a coroutine twice.
    const QPointer<QDialog> self(this);
    startDetached(openAndClose(controller, self, _overlay, openingFloat), QStringLiteral("[shift]"));
}

} // namespace tamrik
