/*
 * Asks the service for a newer version and, if one is offered, shows the update dialog and waits
 * for it to close. The overload without a service creates one and passes it on. The same shared
 * service then goes from the check into the dialog, where a running download can keep it alive.
 */
#include "screens/cashier/update_prompt.h"

#include "components/dialog_result.h"
#include "components/window_overlay.h"
#include "screens/cashier/update_dialog.h"
#include "services/update_service.h"

#include <QPointer>

namespace tamrik {

namespace {

QCoro::Task<void> showUpdateDialog(QWidget *host, std::shared_ptr<UpdateService> service, UpdateInfo info)
{
    // Read before info is moved into the dialog. A mandatory update must not be dismissed by a
    // click outside it.
    const bool mandatory = info.mandatory;
    auto *dialog = new UpdateDialog(std::move(service), std::move(info));
    ModalOptions options;
    options.dismissOnScrimClick = !mandatory;
    WindowOverlay::of(host)->openDialog(dialog, options);
    const std::optional<int> result = co_await dialogFinished(dialog);
    Q_UNUSED(result);
}

} // namespace

QCoro::Task<void> checkAndPromptUpdate(QWidget *host)
{
    std::shared_ptr<UpdateService> service = std::make_shared<UpdateService>();
    QCoro::Task<void> prompt = checkAndPromptUpdate(host, std::move(service));
    co_await std::move(prompt);
}

QCoro::Task<void> checkAndPromptUpdate(QWidget *host, std::shared_ptr<UpdateService> service)
{
    // The host can be destroyed during the wait below, so the raw pointer must not be used after
    // it.
    QPointer<QWidget> guard(host);
    const std::optional<UpdateInfo> info = co_await service->checkForUpdate();
    // The selling screen may have gone (signed out) while the feed answered.
    if (!info || guard.isNull())
        co_return;
    QWidget *shownOver = guard.data();
    UpdateInfo offered = *info;
    QCoro::Task<void> shown = showUpdateDialog(shownOver, std::move(service), std::move(offered));
    co_await std::move(shown);
}

} // namespace tamrik
