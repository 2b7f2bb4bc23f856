/*
 * Lists memberships with their wallet balance, covered categories, expiry and status, and offers
 * forms to create one or to top up its wallet. redraw() rebuilds the table from the records,
 * looking category ids up in a map of names made from the controller. _openCreate() and
 * _openTopup() build a dialog around the current controller. A dialog checks its required input in
 * _save() and passes submit() a lambda that holds copies of the values and makes the controller
 * call. Dates are picked in a detached task, which may end after its form has closed.
 */
#include "screens/crm/memberships_screen.h"

#include "components/flow_row.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "core/search_text.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "screens/crm/crm_dialog.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kMembershipDialogWidth = 460;
constexpr int kTopupDialogWidth = 360;
constexpr QRgb kGrey = 0xFF6B7280;

// A missing or non-object customer turns into an empty object, so the chain needs no checks on the
// way. redraw() shows a dash when the resulting text is empty.
QString customerName(const QJsonObject &record)
{
    return jsonTextForm(record.value(QStringLiteral("customer")).toObject().value(QStringLiteral("name")));
}

// Pairs the value sent to the service with its two labels. The pointers refer to string literals,
// which live as long as the program, so the table owns nothing.
struct RenewalCycle {
    const char *value;
    const char16_t *english;
    const char16_t *arabic;
};
// The first entry is the one a new form starts with, because a combo box selects the first item
// added to it.
constexpr RenewalCycle kRenewalCycles[] = {
    {"monthly", u"Monthly", u"شهري"}, {"quarterly", u"Quarterly", u"ربع سنوي"}, {"yearly", u"Yearly", u"سنوي"}};

// The new-membership form: a customer and a package name are required; the dates start as today and
// either can be picked freely; the balance may be kept to chosen categories.
class MembershipDialog final : public CrmDialog
{
public:
    // The controller is copied to the base, not moved, because the body still reads customers and
    // categories from it.
    MembershipDialog(std::shared_ptr<PosController> controller, Pickers &pickers, bool english)
        : CrmDialog(QStringLiteral("membershipDialog"), kMembershipDialogWidth, english, controller), _pickers(pickers),
          _start(QDate::currentDate()), _end(QDate::currentDate())
    {
        setTexts({t(u"New membership", u"عضوية جديدة"), t(u"Save", u"حفظ"), t(u"Saving…", u"جارٍ الحفظ…")});
        _customer = customerChoice(QStringLiteral("memCustomer"), controller->customers(), false);
        fields()->addWidget(labelled(t(u"Customer *", u"العميل *"), _customer));
        _name = lineField(QStringLiteral("memName"));
        fields()->addWidget(labelled(t(u"Package *", u"الباقة *"), _name));
        _startButton = calendarButton(QStringLiteral("memStart"));
        _endButton = calendarButton(QStringLiteral("memEnd"));
        connect(_startButton, &QPushButton::clicked, this, [this] { _pick(true); });
        connect(_endButton, &QPushButton::clicked, this, [this] { _pick(false); });
        fields()->addWidget(pair(_startButton, _endButton));
        _renewal = new QComboBox;
        _renewal->setObjectName(QStringLiteral("memRenewal"));
        _renewal->setMinimumHeight(40);
        // The untranslated value travels as item data, so what _save() sends does not depend on
        // the language of the form.
        for (const RenewalCycle &cycle : kRenewalCycles)
            _renewal->addItem(t(cycle.english, cycle.arabic), QString::fromLatin1(cycle.value));
        fields()->addWidget(labelled(t(u"Renewal cycle", u"دورة التجديد"), _renewal));
        _paid = amountField(QStringLiteral("memPaid"));
        _granted = amountField(QStringLiteral("memGranted"));
        fields()->addWidget(pair(labelled(t(u"Amount paid", u"المبلغ المدفوع"), _paid),
                                 labelled(t(u"Balance granted", u"الرصيد الممنوح"), _granted)));
        _restrict = new QCheckBox(t(u"Restrict balance to specific categories", u"تقييد الرصيد بفئات محددة"));
        _restrict->setObjectName(QStringLiteral("memRestrict"));
        fields()->addWidget(_restrict);
        _chips = new FlowRow(8);
        _chips->setObjectName(QStringLiteral("memCategories"));
        for (const Category &category : controller->categories()) {
            auto *chip = new QPushButton(category.name);
            chip->setObjectName(QStringLiteral("memCategory_") + category.id);
            chip->setCheckable(true);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could
            // then toggle a chip.
            chip->setAutoDefault(false);
            AppTheme::markOutlined(chip);
            chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: #FFEDD5; border-color: #F97316; }"));
            // Copied so that the handler does not refer to the loop's category after the loop has
            // ended.
            const QString id = category.id;
            connect(chip, &QPushButton::toggled, this, [this, id](bool on) {
                // Removing first keeps an id in the list at most once. Choosing A and B, then
                // switching A off and on again, leaves B, A.
                _chosen.removeAll(id);
                if (on)
                    _chosen.append(id);
            });
            _chips->addItem(chip);
        }
        // The box starts unchecked and toggled() is emitted only on a change, so the first hiding
        // has to be done by hand.
        _chips->hide();
        fields()->addWidget(_chips);
        // Off hides the chips and keeps the choice, so turning it on again shows the same set.
        connect(_restrict, &QCheckBox::toggled, this, [this](bool on) {
            _chips->setVisible(on);
            fitContent();
        });
        // Comes before fitContent(), so the buttons already carry their date texts when the form
        // is sized.
        showDates();
        fitContent();
    }

    void _save() override
    {
        const QString name = _name->text().trimmed();
        // currentData() is an invalid QVariant when no item is current or the current one carries
        // no data; both count as no customer chosen.
        const QVariant customer = _customer->currentData();
        if (!customer.isValid() || name.isEmpty()) {
            setError(t(u"Select the customer and package name", u"اختر العميل واسم الباقة"));
            return;
        }
        const QString renewal = _renewal->currentData().toString();
        QJsonValue categories; // null: the whole catalog
        // Both conditions are needed, because the chips keep their choice while hidden: two chosen
        // chips with the box switched off still send null. A checked box with no chip chosen sends
        // null as well, which _coverage() reads as all products.
        if (_restrict->isChecked() && !_chosen.isEmpty())
            categories = QJsonArray::fromStringList(_chosen);
        const QJsonObject body{
            {QStringLiteral("customerId"), customer.toString()},
            {QStringLiteral("name"), name},
            {QStringLiteral("startDate"), _fmt(_start)},
            {QStringLiteral("endDate"), _fmt(_end)},
            {QStringLiteral("renewalCycle"), renewal.isEmpty() ? QStringLiteral("monthly") : renewal},
            {QStringLiteral("paidAmount"), amountOf(_paid)},
            {QStringLiteral("walletBalance"), amountOf(_granted)},
            {QStringLiteral("categoryIds"), categories}};
        // Captures the finished body by value and leaves this dialog out, so the call reads no
        // widget when it runs.
        submit([body](PosController &pos) { return pos.createMembership(body); });
    }

private:
    // Serves both the request and the button texts, so the user sees the dates in the form in
    // which they are sent.
    static QString _fmt(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

    // No rule ties the two dates: an end before the start goes as chosen.
    void _pick(bool isStart)
    {
        // The form can be closed while the calendar is open. A QPointer turns null when its object
        // is destroyed, which a plain this would not do.
        const QPointer<MembershipDialog> self(this);
        const QDate initial = isStart ? _start : _end;
        // The initial date and the reference to the pickers are captured here, so the task does
        // not reach them through the dialog.
        startDetached(
            [self, isStart, initial, &pickers = _pickers]() -> QCoro::Task<void> {
                QCoro::Task<std::optional<QDate>> ask =
                    pickers.pickDate(self, initial, kFirstPickableDate, kLastPickableDate);
                const std::optional<QDate> picked = co_await ask;
                // Checked after the wait and before the first use of self. If the dialog is gone
                // or no date was picked, both dates stay as they were.
                if (!self || !picked)
                    co_return;
                (isStart ? self->_start : self->_end) = *picked;
                self->showDates();
            },
            QStringLiteral("[crm]"));
    }

    void showDates()
    {
        // Isolation keeps the digits and hyphens of the date in order next to Arabic text.
        _startButton->setText(t(u"Start: ", u"البداية: ") + isolated(_fmt(_start)));
        _endButton->setText(t(u"End: ", u"الانتهاء: ") + isolated(_fmt(_end)));
    }

    // Held by reference and not owned: the pickers must outlive the form and a pick that is still
    // waiting.
    Pickers &_pickers;
    QDate _start;
    QDate _end;
    QStringList _chosen; // in the order chosen
    QComboBox *_customer = nullptr;
    QLineEdit *_name = nullptr;
    QPushButton *_startButton = nullptr;
    QPushButton *_endButton = nullptr;
    QComboBox *_renewal = nullptr;
    QLineEdit *_paid = nullptr;
    QLineEdit *_granted = nullptr;
    QCheckBox *_restrict = nullptr;
    FlowRow *_chips = nullptr;
};

// Tops up one membership's wallet: the balance granted must be above 0; any amount paid, 0 too, goes.
class TopupDialog final : public CrmDialog
{
public:
    // The id is fixed when the form is built, so the top-up goes to the membership whose button
    // was pressed even if the table is redrawn meanwhile.
    TopupDialog(std::shared_ptr<PosController> controller, QString id, const QString &customerName, bool english)
        : CrmDialog(QStringLiteral("topupDialog"), kTopupDialogWidth, english, controller), _id(std::move(id))
    {
        setTexts({t(u"Top up balance — ", u"شحن رصيد — ") + isolated(customerName), t(u"Top up balance", u"شحن رصيد"),
                  t(u"Processing…", u"جارٍ…")});
        _paid = amountField(QStringLiteral("topupPaid"));
        fields()->addWidget(labelled(t(u"Amount paid", u"المبلغ المدفوع"), _paid));
        _granted = amountField(QStringLiteral("topupGranted"));
        fields()->addWidget(labelled(t(u"Balance granted", u"الرصيد الممنوح"), _granted));
        fitContent();
    }

    void _save() override
    {
        const double credited = amountOf(_granted);
        // Written as a negation so that NaN is refused too: a comparison with NaN is false, and
        // "credited <= 0" would let it through.
        if (!(credited > 0)) {
            setError(t(u"Invalid top-up amount", u"قيمة الشحن غير صالحة"));
            return;
        }
        const double paid = amountOf(_paid);
        const QString id = _id;
        // The credited balance goes first and the amount paid second, the reverse of the order in
        // the form. Both are doubles, so a swap would still compile. With 100 paid and 120 granted
        // the call is topupMembership(id, 120, 100).
        submit([id, credited, paid](PosController &pos) { return pos.topupMembership(id, credited, paid); });
    }

private:
    QString _id;
    QLineEdit *_paid = nullptr;
    QLineEdit *_granted = nullptr;
};

} // namespace

MembershipsScreen::MembershipsScreen(PosScope scope, Pickers &pickers, QWidget *parent)
    : CrmTablePage(scope, pickers, QStringLiteral("memberships"), parent)
{
    setObjectName(QStringLiteral("membershipsScreen"));
    _load();
}

// Uses t(), so unlike a static helper it needs the screen. An unknown status is shown as received.
QString MembershipsScreen::_statusAr(const QString &status) const
{
    if (status == QLatin1String("active"))
        return t(u"Active", u"نشطة");
    if (status == QLatin1String("expired"))
        return t(u"Expired", u"منتهية");
    if (status == QLatin1String("cancelled"))
        return t(u"Cancelled", u"ملغاة");
    return status;
}

// "cancelled" has no branch of its own and shares the final grey with unknown statuses.
QColor MembershipsScreen::_statusColor(const QString &status)
{
    if (status == QLatin1String("active"))
        return QColor::fromRgba(0xFF16A34A);
    if (status == QLatin1String("expired"))
        return QColor::fromRgba(0xFFD97706);
    return QColor::fromRgba(0xFF9E9E9E);
}

QString MembershipsScreen::_money(const QJsonValue &value, bool english)
{
    return moneyPlainText(jsonNumber(value), english);
}

// Any time part is dropped from the display, and a value that does not parse as an ISO date and
// time gives a dash.
QString MembershipsScreen::_date(const QJsonValue &value)
{
    const std::optional<QDateTime> end = parseIsoDateTime(jsonTextForm(value));
    return end ? end->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("—");
}

// toArray() gives an empty array for a missing key, for null and for a value of another type, so
// all of these read as all products, just like an empty list.
QString MembershipsScreen::_coverage(const QJsonObject &record, const QHash<QString, QString> &categoryNames) const
{
    const QJsonArray ids = record.value(QStringLiteral("categoryIds")).toArray();
    if (ids.isEmpty())
        return t(u"All products", u"كل المنتجات");
    QStringList names;
    for (const QJsonValue &id : ids) {
        const QString key = jsonTextForm(id);
        // An id without a known category stands in for its own name: ids 3 and 9, with only 3
        // known as "Drinks", give "Drinks, 9" in English. Names are isolated one by one, so text
        // of mixed direction does not disturb its neighbours or the separators.
        names.append(isolated(categoryNames.value(key, key)));
    }
    return names.join(english() ? QStringLiteral(", ") : QStringLiteral("، "));
}

void MembershipsScreen::redraw()
{
    RecordsTable::Params params = baseParams();
    params.title = t(u"Memberships", u"العضويات");
    params.actions = addAction(QStringLiteral("memAdd"), t(u"New membership", u"عضوية جديدة"));
    params.columns = {t(u"Customer", u"العميل"),
                      t(u"Package", u"الباقة"),
                      t(u"Wallet balance", u"رصيد المحفظة"),
                      t(u"Includes", u"يشمل"),
                      t(u"Expiry date", u"تاريخ الانتهاء"),
                      t(u"Status", u"الحالة"),
                      t(u"Actions", u"إجراءات")};
    params.emptyText = t(u"No memberships — add the first one.", u"لا توجد عضويات — أضف الأولى.");

    // Built once per build; a later category with the same id replaces an earlier one.
    QHash<QString, QString> categoryNames;
    // Without a controller the map stays empty, and _coverage() then lists the raw ids instead of
    // names.
    if (scope().controller) {
        for (const Category &category : scope().controller->categories())
            categoryNames.insert(category.id, category.name);
    }
    const bool mayEdit = canEdit();
    const QString topupText = t(u"Top up balance", u"شحن رصيد");
    for (const QJsonObject &record : records()) {
        const QString customer = customerName(record);
        const QString package = jsonTextForm(record.value(QStringLiteral("name")));
        // Built from the raw texts, before empty ones are replaced by a dash in the cells, so only
        // the customer and package names go into the key.
        params.searchKeys.append(searchKey(customer + QLatin1Char(' ') + package));
        const QString status = jsonTextForm(record.value(QStringLiteral("status")));
        // Six cells are fixed and the seventh follows below, to match the seven columns. A row one
        // cell short would no longer line up with the headings.
        RecordRow cells{RecordCell::bold(customer.isEmpty() ? QStringLiteral("—") : customer),
                        RecordCell::plain(package.isEmpty() ? QStringLiteral("—") : package),
                        RecordCell::bold(_money(record.value(QStringLiteral("walletBalance")), english())),
                        RecordCell::plain(_coverage(record, categoryNames)),
                        RecordCell::plain(_date(record.value(QStringLiteral("endDate")))),
                        statusPill(_statusAr(status), _statusColor(status))};
        // Every status offers the top-up: the service decides what it accepts.
        if (mayEdit && idOf(record)) {
            // The record is captured by value, because the button can be pressed after the loop's
            // reference has ended. The id is tested above so that a record without one gets a dash
            // instead of a button that does nothing.
            cells.append(RecordCell::button(topupText, [this, record] { _openTopup(record); }));
        } else {
            cells.append(RecordCell::plain(QStringLiteral("—"), QColor::fromRgba(kGrey)));
        }
        params.rows.append(cells);
    }
    table()->apply(std::move(params));
}

void MembershipsScreen::_openCreate()
{
    if (const std::shared_ptr<PosController> pos = controller())
        openDialog(new MembershipDialog(pos, pickers(), english()));
}

// Reads the id and controller afresh at the press of the button and opens nothing if either is
// missing, so TopupDialog can rely on having both.
void MembershipsScreen::_openTopup(const QJsonObject &record)
{
    const std::optional<QString> id = idOf(record);
    const std::shared_ptr<PosController> pos = controller();
    if (!id || !pos)
        return;
    openDialog(new TopupDialog(pos, *id, customerName(record), english()));
}

} // namespace tamrik
