/*
 * Both functions build a dialog on the host window's overlay, focus its amount field and wait
 * until it has finished. Without a host, controller or overlay they end quietly and show nothing.
 */
#include "screens/cashier/shift_dialogs.h"

#include "components/dialog_result.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "screens/cashier/close_shift_dialog.h"
#include "screens/cashier/open_shift_dialog.h"
#include "state/pos_controller.h"

#include <QLineEdit>
#include <QPointer>

namespace tamrik {

QCoro::Task<void> showOpenShiftDialog(QWidget *host, PosScope scope)
{
    if (!host || !scope.controller)
        co_return;
    const QPointer<WindowOverlay> overlay = WindowOverlay::of(host);
    if (!overlay)
        co_return;
    std::shared_ptr<PosController> controller = scope.controller->shared_from_this();
    const bool english = uiIsEnglish(host);
    auto *dialog = new OpenShiftDialog(controller, overlay, english);
    controller.reset(); // an open dialog does not keep a signed-out controller alive
    overlay->openDialog(dialog);
    dialog->floatField()->setFocus(Qt::PopupFocusReason);
    // Puts the cursor after any text already in the field and selects nothing, so typing adds to
    // it.
    dialog->floatField()->end(false);
    co_await dialogFinished(dialog);
}

QCoro::Task<void> showCloseShiftDialog(QWidget *host, PosScope scope)
{
    if (!host || !scope.controller)
        co_return;
    const QPointer<QWidget> guard(host);
    // Shared ownership keeps the controller alive across both loads, even if the sign-in ends
    // meanwhile.
    std::shared_ptr<PosController> controller = scope.controller->shared_from_this();
    co_await controller->loadShift();
    const OfflineDrawer pending = co_await controller->pendingOfflineDrawer();
    // The host may have been deleted during the loads; the overlay is looked up only after this
    // check, from a host that still exists.
    if (!guard)
        co_return;
    const QPointer<WindowOverlay> overlay = WindowOverlay::of(guard.data());
    if (!overlay)
        co_return;
    auto *dialog = new CloseShiftDialog(controller, overlay, pending.cash, uiIsEnglish(guard.data()));
    controller.reset(); // an open dialog does not keep a signed-out controller alive
    overlay->openDialog(dialog);
    dialog->countedField()->setFocus(Qt::PopupFocusReason);
    co_await dialogFinished(dialog);
}

} // namespace tamrik
