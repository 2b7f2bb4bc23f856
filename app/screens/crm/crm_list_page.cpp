/*
 * Carries a list page through its asynchronous round trips: loading, sending a change, and waiting
 * for a dialog. Each runs as a detached coroutine that holds the page through a QPointer, because
 * the page can be deleted during an await, and tests it again before touching a member. A load
 * raises the flag, redraws, asks the controller for the records and redraws with the outcome. A
 * successful change and a saved dialog both end in that same load, so the list shows what the
 * service returns rather than a local edit.
 */
#include "screens/crm/crm_list_page.h"

#include "components/app_toast.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "core/rbac.h"
#include "models/json_values.h"
#include "screens/crm/crm_dialog.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"
#include "state/pos_controller.h"

#include <QEvent>

namespace tamrik {

namespace {
const QString kModule = QStringLiteral("crm");
const QString kArea = QStringLiteral("[crm]");
} // namespace

// Only connects and starts no load: a load calls redraw(), which is pure virtual at this level and
// needs the subclass's widgets. The subclass starts the first load itself.
CrmListPage::CrmListPage(PosScope scope, Pickers &pickers, QString kind, QWidget *parent)
    : QWidget(parent), _scope(scope), _pickers(pickers), _kind(std::move(kind))
{
    setAutoFillBackground(true);
    // Rights follow the sign-in live: a role switch while the page shows redraws it.
    if (_scope.auth)
        connect(_scope.auth, &ChangeNotifier::changed, this, [this] { redraw(); });
    if (_scope.locale)
        connect(_scope.locale, &ChangeNotifier::changed, this, [this] { redraw(); });
}

std::optional<QString> CrmListPage::role() const
{
    if (!_scope.auth || !_scope.auth->user())
        return std::nullopt;
    return _scope.auth->user()->role;
}

bool CrmListPage::canCreate() const
{
    return Rbac::can(role(), kModule, QStringLiteral("create"));
}

bool CrmListPage::canEdit() const
{
    return Rbac::can(role(), kModule, QStringLiteral("edit"));
}

std::optional<QString> CrmListPage::idOf(const QJsonObject &record)
{
    const std::optional<QString> id = jsonText(record.value(QStringLiteral("id")));
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

bool CrmListPage::english() const
{
    return uiIsEnglish(this);
}

QString CrmListPage::t(const char16_t *english, const char16_t *arabic) const
{
    return QString::fromUtf16(this->english() ? english : arabic);
}

std::shared_ptr<PosController> CrmListPage::controller() const
{
    // Hands out a share, so a request that captures it keeps the controller alive even if the
    // sign-in ends before the answer.
    return _scope.controller ? _scope.controller->shared_from_this() : nullptr;
}

void CrmListPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        redraw();
    QWidget::changeEvent(event);
}

void CrmListPage::_load()
{
    const QPointer<CrmListPage> self(this);
    startDetached(reload(self), kArea);
}

QCoro::Task<void> CrmListPage::reload(QPointer<CrmListPage> self)
{
    std::shared_ptr<PosController> pos = self ? self->controller() : nullptr;
    if (!pos)
        co_return;
    self->_loading = true;
    self->redraw();
    // Named arguments: g++ 12 destroys a class temporary passed to a coroutine twice.
    const QString kind = self->_kind;
    QCoro::Task<void> loading = runLoad(self, std::move(pos), kind);
    co_await loading;
}

QCoro::Task<void> CrmListPage::runLoad(QPointer<CrmListPage> self, std::shared_ptr<PosController> controller,
                                       QString kind)
{
    QList<QJsonObject> records;
    std::optional<QString> error;
    try {
        records = co_await controller->crmList(kind);
    } catch (...) {
        error = exceptionText(std::current_exception()); // load errors show in full
    }
    // Gives up this coroutine's share once the answer is in, before the page is tested and
    // redrawn.
    controller.reset();
    if (!self)
        co_return; // the page was left: the answer changes nothing
    self->_loading = false;
    if (error) {
        self->_loadError = error; // the records of the last good load stay
    } else {
        self->_records = records;
        self->_loadError.reset();
    }
    self->redraw();
}

void CrmListPage::runAction(const QString &key, std::function<QCoro::Task<void>()> action)
{
    if (_running.contains(key))
        return;
    // The key goes in before the redraw, so the control is already drawn disabled when the request
    // starts.
    _running.insert(key);
    redraw();
    const QPointer<CrmListPage> self(this);
    const QString running = key;
    const std::function<QCoro::Task<void>()> change = std::move(action);
    startDetached(runChange(self, running, change), kArea);
}

QCoro::Task<void> CrmListPage::runChange(QPointer<CrmListPage> self, QString key,
                                         std::function<QCoro::Task<void>()> action)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<void> pending = action();
        co_await pending;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        showAppToast(self, *failure, true);
    } else {
        QCoro::Task<void> reloading = reload(self);
        co_await reloading;
        // The reload was another await, so the page may have gone since the test above.
        if (!self)
            co_return;
    }
    // Reached after a failure as well, which frees the key for another try. After a success it
    // comes behind the reload, whose own redraw still finds the key set; the redraw below then
    // enables the control.
    self->_running.remove(key);
    self->redraw();
}

void CrmListPage::openDialog(CrmDialog *dialog)
{
    const QPointer<CrmListPage> self(this);
    startDetached(awaitDialog(self, dialog), kArea);
}

QCoro::Task<void> CrmListPage::awaitDialog(QPointer<CrmListPage> self, CrmDialog *dialog)
{
    QCoro::Task<std::optional<bool>> shown = showCrmDialog(self, dialog);
    const std::optional<bool> saved = co_await shown;
    // An empty optional does not equal true, so a dismissed dialog counts like Cancel and causes
    // no reload.
    if (self && saved == true)
        self->_load();
}

} // namespace tamrik
