/*
 * Shows the loaded sales in a table narrowed by a status drop-down and a search text. A change of
 * status, search text, load state or language is stored first and then goes through rebuild, which
 * filters again and hands the table a complete new set of parameters. The constructor draws the
 * table once in its loading state and then starts the single load, whose outcome comes back
 * through the same path.
 */
#include "screens/backoffice/sales_screen.h"

#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/request_outcome.h"
#include "core/search_text.h"
#include "l10n/app_localizations.h"
#include "screens/cashier/pos_navigation.h"
#include "state/pos_controller.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kFilterWidth = 240;

struct FilterLabel {
    const char16_t *english;
    const char16_t *arabic;
};
// Matched to statusFilters() by position: index 4 is "Partially paid" here and "partially_paid"
// there. Adding or moving a status means changing both lists alike, since relabelFilter indexes
// this one up to the drop-down's item count.
constexpr FilterLabel kFilterLabels[] = {
    {u"All statuses", u"كل الحالات"},     {u"Draft", u"مسودة"},     {u"Confirmed", u"مؤكدة"}, {u"Paid", u"مدفوعة"},
    {u"Partially paid", u"مدفوعة جزئياً"}, {u"Cancelled", u"ملغاة"}, {u"Returned", u"مرتجعة"},
};

} // namespace

const QStringList &SalesScreen::statusFilters()
{
    static const QStringList values{QString(),
                                    QStringLiteral("draft"),
                                    QStringLiteral("confirmed"),
                                    QStringLiteral("paid"),
                                    QStringLiteral("partially_paid"),
                                    QStringLiteral("cancelled"),
                                    QStringLiteral("refunded")};
    return values;
}

// The initialisers run in the header's declaration order, so _filterBar has to stay declared
// before the label and drop-down that take it as parent.
SalesScreen::SalesScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(new RecordsTable(this, this)), _filterBar(new QWidget),
      _filterLabel(new QLabel(_filterBar)), _filter(new QComboBox(_filterBar))
{
    setObjectName(QStringLiteral("salesScreen"));
    _filter->setObjectName(QStringLiteral("salesStatusFilter"));
    _filter->setFixedWidth(kFilterWidth);
    _filter->setStyleSheet(QStringLiteral("QComboBox { background: white; border: 1px solid #E5E7EB; "
                                          "border-radius: 12px; padding: 6px 10px; }"));
    // Items go in before the signal is connected: the first addItem moves the current index from
    // -1 to 0, which would otherwise call rebuild in the middle of construction. The texts stay
    // empty until relabelFilter sets them.
    for (const QString &value : statusFilters())
        _filter->addItem(QString(), value);
    connect(_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        _status = index < 0 ? QString() : _filter->itemData(index).toString();
        rebuild();
    });
    // The label stands over the drop-down, as a field's label does, so the choice says what it filters.
    _filterLabel->setObjectName(QStringLiteral("salesStatusFilterLabel"));
    _filterLabel->setBuddy(_filter);
    _filterLabel->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px; font-weight: 600;"));
    auto *filterField = new QVBoxLayout;
    filterField->setSpacing(4);
    filterField->addWidget(_filterLabel);
    filterField->addWidget(_filter);
    auto *filterRow = new QHBoxLayout(_filterBar);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addLayout(filterField);
    filterRow->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_table);
    relabelFilter();
    rebuild();
    startDetached(load(), QStringLiteral("[sales]"));
}

// The screen can be destroyed while the request runs, so no member may be touched after co_await
// until the guard has been checked.
QCoro::Task<void> SalesScreen::load()
{
    QPointer<SalesScreen> self(this);
    RequestOutcome<QList<Sale>> outcome = co_await outcomeOf(_scope.controller->recentSales());
    if (!self)
        co_return;
    // A failure leaves the held sales as they were. Loading ends either way, so the table isn't
    // left waiting.
    if (outcome.answer)
        _sales.setSales(std::move(*outcome.answer), uiTexts(this));
    _error = outcome.error;
    _loading = false;
    rebuild();
}

void SalesScreen::relabelFilter()
{
    const AppLocalizations &texts = uiTexts(this);
    for (int i = 0; i < _filter->count(); ++i)
        _filter->setItemText(
            i, texts.text(QString::fromUtf16(kFilterLabels[i].english), QString::fromUtf16(kFilterLabels[i].arabic)));
    const QString label = texts.text(QStringLiteral("Filter by status"), QStringLiteral("تصفية حسب الحالة"));
    _filterLabel->setText(label);
    _filter->setAccessibleName(label);
}

// _shown is refreshed along with the rows because a tap gives a table row, not a sale. If _shown
// is {2, 5}, a tap on row 1 opens the sale at index 5; a row outside the list is ignored.
void SalesScreen::rebuild()
{
    const AppLocalizations &texts = uiTexts(this);
    _shown = _sales.filter(_status, searchQuery(_search));
    RecordsTable::Params p;
    p.title = texts.text(QStringLiteral("Sales"), QStringLiteral("المبيعات"));
    p.columns = SalesRows::columns(texts);
    p.rows = _sales.rowsOf(_shown);
    p.onRowTap = [this](int i) {
        if (i >= 0 && i < _shown.size())
            _open(_sales.sales().at(_shown.at(i)));
    };
    p.onSearch = [this](const QString &text) {
        _search = text;
        rebuild();
    };
    p.searchHint = texts.text(QStringLiteral("Search by invoice number or customer…"),
                              QStringLiteral("ابحث برقم الفاتورة أو العميل…"));
    p.filterBar = _filterBar;
    p.loading = _loading;
    p.error = _error;
    p.emptyText = texts.text(QStringLiteral("No invoices"), QStringLiteral("لا توجد فواتير"));
    _table->apply(std::move(p));
}

void SalesScreen::_open(const Sale &sale)
{
    openSaleDetails(this, _scope, sale);
}

void SalesScreen::changeEvent(QEvent *event)
{
    // rebuild only copies rows already made, so they have to be relabelled before it runs. Nothing
    // is requested again, and the chosen status and search text stay.
    if (event->type() == QEvent::LanguageChange) {
        _sales.relabel(uiTexts(this));
        relabelFilter();
        rebuild();
    }
    QWidget::changeEvent(event);
}

} // namespace tamrik
