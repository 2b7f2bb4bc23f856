/*
 * Lists the controller's customers and offers adding, editing and suspending as far as the
 * signed-in role allows. apply() rebuilds the whole table at construction, after a controller or
 * sign-in change and after a typed search. Row actions carry only a customer's id and look the
 * record up again when clicked. Editing and suspending run as detached coroutines that may outlast
 * the screen, so they hold it through a QPointer and test that pointer before using it.
 */
#include "screens/backoffice/customers_screen.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/confirm_dialog.h"
#include "components/records_page.h"
#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "core/money.h"
#include "core/rbac.h"
#include "core/search_text.h"
#include "screens/cashier/customer_dialog.h"
#include "screens/cashier/pos_colors.h"
#include "state/auth_state.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QPointer>
#include <QPushButton>

namespace tamrik {

CustomersScreen::CustomersScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(fillWithRecordsTable(this))
{
    setObjectName(QStringLiteral("customersScreen"));
    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &CustomersScreen::apply);
    if (_scope.auth)
        connect(_scope.auth, &ChangeNotifier::changed, this, &CustomersScreen::apply);
    apply();
}

QString CustomersScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

// Returns a copy, so the caller can go on with it after the controller's list has changed. Gives
// none when the id has left the list or there is no controller.
std::optional<Customer> CustomersScreen::customerById(const QString &id) const
{
    if (_scope.controller)
        for (const Customer &c : _scope.controller->customers())
            if (c.id == id)
                return c;
    return std::nullopt;
}

void CustomersScreen::_editCustomer(std::optional<Customer> customer)
{
    const QPointer<CustomersScreen> self(this);
    const PosScope scope = _scope;
    // The callable itself is handed over, not a task made from it. A lambda coroutine reads its
    // captures from the lambda object, so that object has to live as long as the coroutine does.
    startDetached(
        [self, scope, customer]() -> QCoro::Task<void> {
            if (self)
                co_await showCustomerDialog(self, scope, customer);
        },
        QStringLiteral("[customers]"));
}

void CustomersScreen::_deactivate(const Customer &customer)
{
    if (!_scope.controller)
        return;
    const QPointer<CustomersScreen> self(this);
    // Shared ownership keeps the controller alive while the question is open and the removal runs,
    // even if its other owners let go meanwhile.
    const std::shared_ptr<PosController> controller = _scope.controller->shared_from_this();
    ConfirmTexts texts{t(u"Suspend \"%1\"?", u"إيقاف «%1»؟").arg(customer.name),
                       t(u"The customer will be suspended (can be reactivated from the platform).",
                         u"سيتم إيقاف العميل (يمكن إعادة تفعيله من المنصة)."),
                       t(u"Cancel", u"إلغاء"), t(u"Suspend", u"إيقاف"), QColor(kFailureRed)};
    // Copied because the customer reference may end when this method returns, long before the
    // question is answered.
    const QString id = customer.id;
    startDetached(
        [self, controller, texts, id]() -> QCoro::Task<void> {
            const bool yes = co_await askConfirm(self, texts);
            // If the screen has gone while the question was open, even a yes removes nothing.
            if (!yes || !self)
                co_return;
            std::optional<QString> failure;
            try {
                co_await controller->removeCustomer(id);
            } catch (...) {
                failure = failureText(std::current_exception());
            }
            // From the removal onwards, closing the screen no longer stops the work; it only drops
            // the failure message.
            if (self && failure)
                showAppToast(self, *failure, true);
        },
        QStringLiteral("[customers]"));
}

void CustomersScreen::apply()
{
    // Stays empty when nobody is signed in; the permission checks below then get no role.
    std::optional<QString> role;
    if (_scope.auth && _scope.auth->user())
        role = _scope.auth->user()->role;
    const bool mayCreate = Rbac::can(role, QStringLiteral("customers"), QStringLiteral("create"));
    const bool mayEdit = Rbac::can(role, QStringLiteral("customers"), QStringLiteral("edit"));
    // Suspending is governed by the "delete" permission, so a role may edit customers without
    // being able to suspend them.
    const bool maySuspend = Rbac::can(role, QStringLiteral("customers"), QStringLiteral("delete"));

    RecordsTable::Params params;
    params.title = t(u"Customers", u"العملاء");
    params.searchHint = t(u"Search by name, mobile, or email…", u"ابحث بالاسم أو الجوال أو البريد…");
    params.columns = {t(u"Customer name", u"اسم العميل"), t(u"Phone", u"الهاتف"),  t(u"Email", u"البريد الإلكتروني"),
                      t(u"Credit limit", u"حد الائتمان"), t(u"Status", u"الحالة"), t(u"Actions", u"إجراءات")};
    if (mayCreate) {
        // The button is made once and reused by later rebuilds, so its click handler is connected
        // only once.
        if (!_add) {
            _add = new QPushButton;
            _add->setObjectName(QStringLiteral("addCustomer"));
            _add->setIcon(appIcon(AppIcon::PersonAdd, Qt::white, 18));
            AppTheme::markFilled(_add);
            connect(_add, &QPushButton::clicked, this, [this] { _editCustomer(); });
        }
        // Set on each rebuild, not just at creation, so that a button kept from before follows the
        // current language.
        _add->setText(t(u"Add customer", u"إضافة عميل"));
        params.actions = {_add};
    } else {
        _add = nullptr; // the title bar deletes what a later list leaves out
    }

    const RecordCell active = statusPill(t(u"Active", u"نشط"), QColor(kSuccessGreen));
    const RecordCell suspended = statusPill(t(u"Suspended", u"موقوف"), QColor(kSecondaryGrey));
    const RecordCell noActions = RecordCell::plain(QStringLiteral("—"), QColor(kSecondaryGrey));
    const QString editTip = t(u"Edit", u"تعديل");
    const QString suspendTip = t(u"Suspend", u"إيقاف");
    // A missing and an empty value both show as a dash.
    const auto ltr = [](const std::optional<QString> &text) {
        return RecordCell::leftToRightText(text && !text->isEmpty() ? *text : QStringLiteral("—"));
    };
    if (_scope.controller) {
        for (const Customer &c : _scope.controller->customers()) {
            // The line breaks keep the end of one field and the start of the next from forming a
            // match together: a name ending in "12" followed by a phone starting with "34" does
            // not contain "1234".
            if (!_query.isEmpty() &&
                !matchesQuery(searchKey(c.name) + QLatin1Char('\n') + searchKey(c.phone.value_or(QString())) +
                                  QLatin1Char('\n') + searchKey(c.email.value_or(QString())),
                              _query))
                continue;
            QList<RecordAction> actions;
            // The actions capture the id rather than the record, so a click works on the
            // customer's current data and does nothing if that customer has left the list.
            const QString id = c.id;
            if (mayEdit)
                actions.append({AppIcon::Edit, editTip, QColor(kSecondaryGrey), [this, id] {
                                    if (const auto customer = customerById(id))
                                        _editCustomer(*customer);
                                }});
            if (maySuspend)
                actions.append({AppIcon::Delete, suspendTip, QColor(kFailureRed), [this, id] {
                                    if (const auto customer = customerById(id))
                                        _deactivate(*customer);
                                }});
            params.rows.append({RecordCell::bold(c.name), ltr(c.phone), ltr(c.email),
                                RecordCell::plain(formatMoney(c.creditLimit)), c.isActive ? active : suspended,
                                actions.isEmpty() ? noActions : RecordCell::controls(actions)});
        }
    }
    params.onSearch = [this](const QString &typed) {
        // Kept in the screen so that later rebuilds apply the same filter; an empty query skips
        // the match and lists all customers.
        _query = searchQuery(typed);
        apply();
    };
    _table->apply(std::move(params));
}

} // namespace tamrik
