/*
 * Loads the list of returns once and shows it as a table, filtered in memory by the search text.
 * load() stores either the records with their search keys or the error, and rebuild() then makes
 * the table's contents anew from that state. A search or a language change also goes through
 * rebuild(), without another request. _records and _keys run in parallel, so entry i of both must
 * belong to the same return.
 */
#include "screens/backoffice/returns_screen.h"

#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "core/request_outcome.h"
#include "core/search_text.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "state/pos_controller.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace tamrik {

namespace {

const QColor kBrand(0xF97316);

// Reads a key from an object inside the record. When that object is absent, null or of another
// type, the result is Undefined, the same as for a missing key.
QJsonValue nested(const QJsonObject &record, const QString &object, const QString &key)
{
    const QJsonValue inner = record.value(object);
    return inner.isObject() ? inner.toObject().value(key) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

ReturnsScreen::ReturnsScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(new RecordsTable(this, this))
{
    setObjectName(QStringLiteral("returnsScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_table);
    // Called before load() so that the table shows its titles and the loading state at once, as
    // _loading starts out true.
    rebuild();
    startDetached(load(), QStringLiteral("[returns]"));
}

QString ReturnsScreen::_doc(const QJsonObject &record)
{
    if (const auto number = jsonText(nested(record, QStringLiteral("sale"), QStringLiteral("invoiceNumber"))))
        return *number;
    return jsonText(nested(record, QStringLiteral("purchase"), QStringLiteral("poNumber")))
        .value_or(QStringLiteral("—"));
}

QString ReturnsScreen::_date(const QJsonObject &record)
{
    const auto time = parseIsoDateTime(jsonTextForm(record.value(QStringLiteral("createdAt"))));
    return time ? time->toString(QStringLiteral("yyyy-MM-dd  HH:mm")) : QString();
}

QCoro::Task<void> ReturnsScreen::load()
{
    QPointer<ReturnsScreen> self(this);
    RequestOutcome<QList<QJsonObject>> outcome = co_await outcomeOf(_scope.controller->returnsList());
    if (!self)
        co_return;
    // Only an answer replaces the records. After a failure they stay as they were, and the error
    // goes to the table.
    if (outcome.answer) {
        _keys.clear();
        // The keys are made while the answer still holds the records; the move below takes them
        // out of it.
        for (const QJsonObject &record : std::as_const(*outcome.answer))
            _keys.append(
                {searchKey(jsonTextForm(record.value(QStringLiteral("returnNumber")))), searchKey(_doc(record))});
        _records = std::move(*outcome.answer);
    }
    _error = outcome.error;
    _loading = false;
    rebuild();
}

// Makes all parameters from the members on each call, so any change of state needs only this one
// call to show.
void ReturnsScreen::rebuild()
{
    const auto t = [this](const char16_t *en, const char16_t *ar) {
        return uiText(this, QString::fromUtf16(en), QString::fromUtf16(ar));
    };
    RecordsTable::Params p;
    p.title = t(u"Returns", u"المرتجعات");
    p.columns = {t(u"Return number", u"رقم المرتجع"),        t(u"Type", u"النوع"),
                 t(u"Original document", u"المستند الأصلي"), t(u"Branch", u"الفرع"),
                 t(u"Return total", u"إجمالي المرتجع"),      t(u"Date", u"التاريخ")};
    const QString query = searchQuery(_search);
    for (qsizetype i = 0; i < _records.size(); ++i) {
        // An empty query keeps each record. Otherwise a match in either field is enough, and the
        // fields are tested apart so that no match spans the two.
        if (!query.isEmpty() && !matchesQuery(_keys.at(i).number, query) && !matchesQuery(_keys.at(i).doc, query))
            continue;
        const QJsonObject &r = _records.at(i);
        // Any type other than "purchase", a missing one included, is shown as a sale.
        const bool purchase = r.value(QStringLiteral("type")).toString() == QStringLiteral("purchase");
        // The cells follow the order of p.columns above.
        p.rows.append({
            RecordCell::bold(jsonText(r.value(QStringLiteral("returnNumber"))).value_or(QStringLiteral("—"))),
            RecordCell::plain(purchase ? t(u"Purchase", u"مشتريات") : t(u"Sale", u"مبيعات")),
            RecordCell::plain(_doc(r)),
            RecordCell::plain(
                jsonText(nested(r, QStringLiteral("warehouse"), QStringLiteral("name"))).value_or(QStringLiteral("—"))),
            RecordCell::plain(moneyText(jsonNumber(r.value(QStringLiteral("totalAmount"))), uiIsEnglish(this)), kBrand,
                              QFont::Bold),
            RecordCell::plain(_date(r)),
        });
    }
    // The text is stored first, because rebuild() takes its filter from _search; it also keeps the
    // filter across a language change.
    p.onSearch = [this](const QString &text) {
        _search = text;
        rebuild();
    };
    p.searchHint = t(u"Search by return or document number…", u"ابحث برقم المرتجع أو المستند…");
    p.loading = _loading;
    p.error = _error;
    p.emptyText = t(u"No returns", u"لا توجد مرتجعات");
    _table->apply(std::move(p));
}

void ReturnsScreen::changeEvent(QEvent *event)
{
    // Titles and cell texts are translated while the table is built, so a new language needs a
    // full rebuild.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

} // namespace tamrik
