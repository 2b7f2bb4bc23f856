/*
 * Lists the appointment records in a table and books new ones through a form. redraw() turns the
 * loaded records into rows, search keys and status pills, while _openCreate() opens
 * AppointmentDialog. The dialog collects the input, and its _save() passes the request to
 * CrmDialog::submit(), which runs it and closes the dialog on success. The start time stays a
 * local QDateTime in the form and becomes text when shown or sent.
 */
#include "screens/crm/appointments_screen.h"

#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/search_text.h"
#include "l10n/app_localizations.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "screens/crm/crm_dialog.h"
#include "state/pos_controller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kAppointmentDialogWidth = 460;

// When "customer" is null or absent, toObject() gives an empty object, so the lookup of the name
// is still valid and no separate check is needed.
QString customerName(const QJsonObject &record)
{
    return jsonTextForm(record.value(QStringLiteral("customer")).toObject().value(QStringLiteral("name")));
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// The new-appointment form: a title, an optional customer, the start (the opening minute until the
// user picks another) and notes.
class AppointmentDialog final : public CrmDialog
{
public:
    // The pickers are kept by reference, so they must outlive the dialog and a date choice still
    // in progress.
    AppointmentDialog(std::shared_ptr<PosController> controller, Pickers &pickers, bool english)
        : CrmDialog(QStringLiteral("appointmentDialog"), kAppointmentDialogWidth, english, controller),
          _pickers(pickers), _start(minuteOf(QDateTime::currentDateTime()))
    {
        setTexts({t(u"New appointment", u"موعد جديد"), t(u"Save", u"حفظ"), t(u"Saving…", u"جارٍ الحفظ…")});
        _title = lineField(QStringLiteral("apptTitle"));
        fields()->addWidget(labelled(t(u"Title *", u"العنوان *"), _title));
        _customer = customerChoice(QStringLiteral("apptCustomer"), controller->customers(), true);
        fields()->addWidget(labelled(t(u"Customer", u"العميل"), _customer));
        _startButton = calendarButton(QStringLiteral("apptStart"));
        connect(_startButton, &QPushButton::clicked, this, [this] { _pickStart(); });
        fields()->addWidget(_startButton);
        _notes = textArea(QStringLiteral("apptNotes"), 2);
        fields()->addWidget(labelled(t(u"Notes", u"ملاحظات"), _notes));
        showStart();
        // Comes after the fields are added, since it measures the finished form to set the height
        // of the scroll area.
        fitContent();
    }

    // Called by the confirm button while no save is running. An empty or blank title stops here
    // with an error, and nothing is sent.
    void _save() override
    {
        const QString title = _title->text().trimmed();
        if (title.isEmpty()) {
            setError(t(u"Title is required", u"العنوان مطلوب"));
            return;
        }
        // The "—" entry holds an invalid QVariant, so customerId is sent as JSON null. Blank
        // notes, by contrast, are left out of the body.
        const QVariant customer = _customer->currentData();
        QJsonObject body{
            {QStringLiteral("title"), title},
            {QStringLiteral("customerId"), customer.isValid() ? QJsonValue(customer.toString()) : QJsonValue()},
            // Local wall-clock time, no seconds and no zone.
            {QStringLiteral("startTime"), _start.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm"))}};
        const QString notes = _notes->toPlainText().trimmed();
        if (!notes.isEmpty())
            body.insert(QStringLiteral("notes"), notes);
        // The body is captured by value because this function returns before the request has
        // finished.
        submit([body](PosController &pos) { return pos.createAppointment(body); });
    }

private:
    // Cuts off seconds and milliseconds, so 14:37:52 becomes 14:37:00. The form then holds exactly
    // the minute it shows and sends.
    static QDateTime minuteOf(const QDateTime &time)
    {
        return QDateTime(time.date(), QTime(time.time().hour(), time.time().minute()));
    }

    // The day first, then the hour: a dismissed day changes nothing, a dismissed hour keeps the old one.
    void _pickStart()
    {
        // The dialog may be closed while a picker is open, so self is checked after each wait.
        const QPointer<AppointmentDialog> self(this);
        startDetached(
            [self, &pickers = _pickers]() -> QCoro::Task<void> {
                // One copy serves both pickers and the fallback, so they start from the same
                // moment.
                const QDateTime start = self->_start;
                QCoro::Task<std::optional<QDate>> askDay =
                    pickers.pickDate(self, start.date(), kFirstPickableDate, kLastPickableDate);
                const std::optional<QDate> day = co_await askDay;
                if (!day || !self)
                    co_return;
                QCoro::Task<std::optional<QTime>> askTime = pickers.pickTime(self, start.time());
                const std::optional<QTime> time = co_await askTime;
                if (!self)
                    co_return;
                // With a start of 14:37, a new day and a dismissed hour give the new day at 14:37.
                // Day and time are stored together, after both questions, so a half-made choice
                // does not show up in the form.
                self->_start = minuteOf(QDateTime(*day, time.value_or(start.time())));
                self->showStart();
            },
            QStringLiteral("[crm]"));
    }

    // Must follow a change of _start, as the button is the form's display of it. The isolation
    // keeps the date and time in order inside right-to-left Arabic text.
    void showStart()
    {
        _startButton->setText(t(u"Start time: ", u"وقت البدء: ") +
                              isolated(_start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    }

    // Not owned by the dialog.
    Pickers &_pickers;
    QDateTime _start;
    QLineEdit *_title = nullptr;
    QComboBox *_customer = nullptr;
    QPushButton *_startButton = nullptr;
    QPlainTextEdit *_notes = nullptr;
};

} // namespace

AppointmentsScreen::AppointmentsScreen(PosScope scope, Pickers &pickers, QWidget *parent)
    : CrmTablePage(scope, pickers, QStringLiteral("appointments"), parent)
{
    setObjectName(QStringLiteral("appointmentsScreen"));
    // Called from this constructor's body, where virtual calls already reach this class's
    // redraw(); from the base constructor they would not.
    _load();
}

// Compares the exact codes from the record, so a different spelling or letter case falls through
// to the raw text. A new status needs an entry here and, unless grey suits it, one in
// _apptColor().
QString AppointmentsScreen::_apptStatusAr(const QString &status)
{
    if (status == QLatin1String("scheduled"))
        return globalText(QStringLiteral("Scheduled"), QStringLiteral("مجدول"));
    if (status == QLatin1String("completed"))
        return globalText(QStringLiteral("Completed"), QStringLiteral("مكتمل"));
    if (status == QLatin1String("cancelled"))
        return globalText(QStringLiteral("Cancelled"), QStringLiteral("ملغي"));
    if (status == QLatin1String("no_show"))
        return globalText(QStringLiteral("No-show"), QStringLiteral("لم يحضر"));
    return status;
}

QColor AppointmentsScreen::_apptColor(const QString &status)
{
    if (status == QLatin1String("scheduled"))
        return QColor::fromRgba(0xFF0891B2);
    if (status == QLatin1String("completed"))
        return QColor::fromRgba(0xFF16A34A);
    if (status == QLatin1String("no_show"))
        return QColor::fromRgba(0xFFDC2626);
    // "cancelled" has no case of its own and shares this grey with unknown codes.
    return QColor::fromRgba(0xFF6B7280);
}

QString AppointmentsScreen::_dt(const QJsonValue &value)
{
    const std::optional<QDateTime> start = parseIsoDateTime(jsonTextForm(value));
    // A start that parses as 12:00 UTC reads 15:00 on a machine set to UTC+3.
    return start ? start->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("—");
}

// Builds the table's content anew from the records. The cells of a row must keep the order of the
// columns named here.
void AppointmentsScreen::redraw()
{
    RecordsTable::Params params = baseParams();
    params.title = t(u"Appointments", u"المواعيد");
    params.actions = addAction(QStringLiteral("apptAdd"), t(u"Add appointment", u"إضافة موعد"));
    params.columns = {t(u"Title", u"العنوان"), t(u"Customer", u"العميل"), t(u"Start time", u"وقت البدء"),
                      t(u"Status", u"الحالة")};
    params.emptyText = t(u"No appointments — add the first one.", u"لا توجد مواعيد — أضف الأول.");
    for (const QJsonObject &record : records()) {
        const QString title = jsonTextForm(record.value(QStringLiteral("title")));
        const QString customer = customerName(record);
        // One key is added for one row in the same pass, so keys and rows stay aligned by index;
        // skipping a record must skip both. The key uses the raw texts, so the dash shown for an
        // empty one is not part of it.
        params.searchKeys.append(searchKey(title + QLatin1Char(' ') + customer));
        const QString status = jsonTextForm(record.value(QStringLiteral("status")));
        params.rows.append({RecordCell::bold(orDash(title)), RecordCell::plain(orDash(customer)),
                            RecordCell::plain(_dt(record.value(QStringLiteral("startTime")))),
                            statusPill(_apptStatusAr(status), _apptColor(status))});
    }
    table()->apply(std::move(params));
}

void AppointmentsScreen::_openCreate()
{
    // Without a controller there is nothing to save through, so no form opens. The local pointer
    // keeps the controller alive while the dialog is built.
    if (const std::shared_ptr<PosController> pos = controller())
        openDialog(new AppointmentDialog(pos, pickers(), english()));
}

} // namespace tamrik
