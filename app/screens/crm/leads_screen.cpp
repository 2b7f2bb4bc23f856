/*
 * Shows leads in a searchable table, from which a user can change a lead's status, turn it into a
 * customer or add a new one. redraw() makes a search key and a row of cells from a record, and the
 * callbacks in those cells carry a copy of the record into _setStatus() or _convert(). These hand
 * a controller call to runAction() under a key built from the lead's id, and redraw() passes the
 * same key to running() to decide whether the cell can be used. The form collects the fields,
 * stops on a missing name and submits a JSON body to createLead().
 */
#include "screens/crm/leads_screen.h"

#include "components/phone_text.h"
#include "core/digit_formatters.h"
#include "core/search_text.h"
#include "l10n/app_localizations.h"
#include "models/json_values.h"
#include "screens/crm/crm_dialog.h"
#include "state/pos_controller.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

constexpr int kLeadDialogWidth = 480;
// Opaque colours as 0xAARRGGBB, so they go through QColor::fromRgba(), which keeps the alpha byte.
// This green serves both the "won" status and the Converted pill.
constexpr QRgb kGreen = 0xFF16A34A;
constexpr QRgb kGrey = 0xFF6B7280;

// Only cells take the dash. Search keys and the status lookup use the text from field() itself, so
// the dash does not enter either.
QString shown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString field(const QJsonObject &lead, const char *key)
{
    return jsonTextForm(lead.value(QLatin1String(key)));
}

// The five statuses as a drop-down offers them: each label in its colour.
QList<RecordChoice> statusChoices()
{
    QList<RecordChoice> choices;
    // Keeps the order of statuses(), because redraw() and the choice callback translate between a
    // status and its position: position 2 is "qualified" in both lists.
    for (const QString &s : LeadsScreen::statuses())
        choices.append({LeadsScreen::_statusAr(s), LeadsScreen::_statusColor(s)});
    return choices;
}

// The prefix keeps the two actions on one lead apart: for id "7" the keys are "convert/7" and
// "status/7", so a running status change is not taken for a running conversion.
QString convertKey(const QString &id)
{
    return QStringLiteral("convert/") + id;
}

QString statusKey(const QString &id)
{
    return QStringLiteral("status/") + id;
}

// The new-lead form: a name is all it needs; empty optional fields send no key.
class LeadDialog final : public CrmDialog
{
public:
    LeadDialog(std::shared_ptr<PosController> controller, bool english)
        : CrmDialog(QStringLiteral("leadDialog"), kLeadDialogWidth, english, controller)
    {
        setTexts({t(u"New lead", u"عميل محتمل جديد"), t(u"Save", u"حفظ"), t(u"Saving…", u"جارٍ الحفظ…")});
        _name = lineField(QStringLiteral("leadName"));
        fields()->addWidget(labelled(t(u"Name *", u"الاسم *"), _name));
        _phone = lineField(QStringLiteral("leadPhone"));
        // An input method hint steers an on-screen keyboard and validates nothing, so the digit
        // formatter is attached to the field itself.
        _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        attachFormatter(_phone, std::make_shared<AsciiDigitsFormatter>());
        keepPhoneLeftToRight(_phone, english);
        _email = lineField(QStringLiteral("leadEmail"));
        _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        fields()->addWidget(
            pair(labelled(t(u"Mobile", u"الجوال"), _phone), labelled(t(u"Email", u"البريد الإلكتروني"), _email)));
        _company = lineField(QStringLiteral("leadCompany"));
        _source = lineField(QStringLiteral("leadSource"));
        fields()->addWidget(
            pair(labelled(t(u"Company", u"الشركة"), _company), labelled(t(u"Source", u"المصدر"), _source)));
        _value = amountField(QStringLiteral("leadValue"));
        _value->setText(QStringLiteral("0"));
        fields()->addWidget(labelled(t(u"Expected value", u"القيمة المتوقعة"), _value));
        _notes = textArea(QStringLiteral("leadNotes"), 2);
        fields()->addWidget(labelled(t(u"Notes", u"ملاحظات"), _notes));
        fitContent();
    }

    void _save() override
    {
        // Spaces alone count as no name: they trim to an empty string, the error is shown and
        // nothing is submitted.
        const QString name = _name->text().trimmed();
        if (name.isEmpty()) {
            setError(t(u"Name is required", u"الاسم مطلوب"));
            return;
        }
        // These three keys are sent in every case: a new lead starts as "new", and the amount goes
        // even if the field still holds its initial 0.
        QJsonObject body{{QStringLiteral("name"), name},
                         {QStringLiteral("status"), QStringLiteral("new")},
                         {QStringLiteral("estimatedValue"), amountOf(_value)}};
        // Writes into body by reference, so the calls below must come before submit() copies it.
        // Text of spaces alone is left out like empty text.
        const auto put = [&body](const char *key, const QString &text) {
            if (!text.trimmed().isEmpty())
                body.insert(QLatin1String(key), text.trimmed());
        };
        put("phone", _phone->text());
        put("email", _email->text());
        put("company", _company->text());
        put("source", _source->text());
        put("notes", _notes->toPlainText());
        // The lambda holds its own copy of body, so it does not depend on this local or on the
        // form's fields when it runs.
        submit([body](PosController &pos) { return pos.createLead(body); });
    }

private:
    QLineEdit *_name = nullptr;
    QLineEdit *_phone = nullptr;
    QLineEdit *_email = nullptr;
    QLineEdit *_company = nullptr;
    QLineEdit *_source = nullptr;
    QLineEdit *_value = nullptr;
    QPlainTextEdit *_notes = nullptr;
};

} // namespace

LeadsScreen::LeadsScreen(PosScope scope, Pickers &pickers, QWidget *parent)
    : CrmTablePage(scope, pickers, QStringLiteral("leads"), parent)
{
    setObjectName(QStringLiteral("leadsScreen"));
    _load();
}

// Built on first use and shared by reference. "new" has to stay first, since redraw() falls back
// to position 0 for an unknown status. A status added here also needs a branch in _statusAr() and
// _statusColor(), or it shows its raw text in grey.
const QStringList &LeadsScreen::statuses()
{
    static const QStringList list = {QStringLiteral("new"), QStringLiteral("contacted"), QStringLiteral("qualified"),
                                     QStringLiteral("won"), QStringLiteral("lost")};
    return list;
}

QString LeadsScreen::_statusAr(const QString &status)
{
    if (status == QLatin1String("new"))
        return globalText(QStringLiteral("New"), QStringLiteral("جديد"));
    if (status == QLatin1String("contacted"))
        return globalText(QStringLiteral("Contacted"), QStringLiteral("تم التواصل"));
    if (status == QLatin1String("qualified"))
        return globalText(QStringLiteral("Qualified"), QStringLiteral("مؤهّل"));
    if (status == QLatin1String("won"))
        return globalText(QStringLiteral("Won"), QStringLiteral("رابح"));
    if (status == QLatin1String("lost"))
        return globalText(QStringLiteral("Lost"), QStringLiteral("خاسر"));
    return status;
}

QColor LeadsScreen::_statusColor(const QString &status)
{
    if (status == QLatin1String("new"))
        return QColor::fromRgba(0xFFF97316);
    if (status == QLatin1String("contacted"))
        return QColor::fromRgba(0xFF0891B2);
    if (status == QLatin1String("qualified"))
        return QColor::fromRgba(0xFFD97706);
    if (status == QLatin1String("won"))
        return QColor::fromRgba(kGreen);
    if (status == QLatin1String("lost"))
        return QColor::fromRgba(0xFFDC2626);
    return QColor::fromRgba(kGrey);
}

// Fixed notation writes large amounts out in full, without an exponent: 1234567.5 rounds to
// 1234568 and is shown as "1234568".
QString LeadsScreen::expectedValueText(const QJsonValue &value)
{
    // std::round takes halves away from zero; + 0.0 turns a rounded -0 into 0.
    return QString::number(std::round(jsonNumber(value)) + 0.0, 'f', 0);
}

// Presence counts, not content: an empty string or 0 under this key also makes the lead converted,
// and redraw() then offers neither the status choice nor the conversion.
bool LeadsScreen::converted(const QJsonObject &lead)
{
    const QJsonValue id = lead.value(QStringLiteral("convertedCustomerId"));
    return !id.isUndefined() && !id.isNull();
}

void LeadsScreen::redraw()
{
    RecordsTable::Params params = baseParams();
    params.title = t(u"Leads", u"العملاء المحتملون");
    params.actions = addAction(QStringLiteral("leadAdd"), t(u"Add lead", u"إضافة عميل محتمل"));
    params.columns = {t(u"Name", u"الاسم"),
                      t(u"Mobile", u"الجوال"),
                      t(u"Company", u"الشركة"),
                      t(u"Source", u"المصدر"),
                      t(u"Expected value", u"القيمة المتوقعة"),
                      t(u"Status", u"الحالة"),
                      t(u"Convert", u"تحويل")};
    params.emptyText = t(u"No leads — add the first one.", u"لا يوجد عملاء محتملون — أضف الأول.");

    const bool mayEdit = canEdit();
    const QList<RecordChoice> choices = statusChoices(); // shared by every row
    const QString convertText = t(u"Convert to customer", u"تحويل لعميل");
    for (const QJsonObject &lead : records()) {
        // One search key and one row are appended per lead in the same pass, so entry n of both
        // lists belongs to the same lead.
        params.searchKeys.append(searchKey(field(lead, "name") + QLatin1Char(' ') + field(lead, "phone") +
                                           QLatin1Char(' ') + field(lead, "company")));
        const QString status = field(lead, "status");
        const bool done = converted(lead);
        const std::optional<QString> id = idOf(lead);
        // The id test is part of this flag because the cells below dereference *id. An unconverted
        // lead without an id is still listed, but with a plain status pill and a dash.
        const bool editable = mayEdit && !done && id.has_value();
        RecordRow cells{
            RecordCell::bold(shown(field(lead, "name"))), RecordCell::leftToRightText(shown(field(lead, "phone"))),
            RecordCell::plain(shown(field(lead, "company"))), RecordCell::plain(shown(field(lead, "source"))),
            RecordCell::plain(expectedValueText(lead.value(QStringLiteral("estimatedValue"))))};
        if (editable) {
            // An unknown status shows as "new".
            const int current = std::max(0, int(statuses().indexOf(status)));
            // The callback captures lead by value, since it runs after the loop and its reference
            // are gone.
            cells.append(RecordCell::choice(
                QStringLiteral("leadStatus"), choices, current,
                [this, lead](int chosen) { _setStatus(lead, statuses().value(chosen)); }, !running(statusKey(*id))));
        } else {
            cells.append(statusPill(_statusAr(status), _statusColor(status)));
        }
        // Adds the seventh cell, to match the seven columns: five fixed ones, the status and this
        // one. Conversion is tested first, so a converted lead gets its pill even when the user
        // may not edit.
        if (done)
            cells.append(statusPill(t(u"Converted", u"تم التحويل"), QColor::fromRgba(kGreen)));
        else if (editable)
            cells.append(RecordCell::button(
                convertText, [this, lead] { _convert(lead); }, !running(convertKey(*id))));
        else
            cells.append(RecordCell::plain(QStringLiteral("—"), QColor::fromRgba(kGrey)));
        params.rows.append(cells);
    }
    table()->apply(std::move(params));
}

void LeadsScreen::_setStatus(const QJsonObject &lead, const QString &status)
{
    // Tested again because a stored callback makes this call some time after the redraw; without
    // an id or a controller nothing is sent.
    const std::optional<QString> id = idOf(lead);
    const std::shared_ptr<PosController> pos = controller();
    if (!id || !pos)
        return;
    const QString leadId = *id;
    const QJsonObject body{{QStringLiteral("status"), status}};
    // The lambda shares ownership of the controller, which therefore lives at least as long as the
    // lambda. The body holds the status alone, so the lead's other fields are not part of the
    // update.
    runAction(statusKey(leadId), [pos, leadId, body] { return pos->updateLead(leadId, body); });
}

void LeadsScreen::_convert(const QJsonObject &lead)
{
    const std::optional<QString> id = idOf(lead);
    const std::shared_ptr<PosController> pos = controller();
    if (!id || !pos)
        return;
    const QString leadId = *id;
    runAction(convertKey(leadId), [pos, leadId] { return pos->convertLead(leadId); });
}

void LeadsScreen::_openCreate()
{
    if (const std::shared_ptr<PosController> pos = controller())
        openDialog(new LeadDialog(pos, english()));
}

} // namespace tamrik
