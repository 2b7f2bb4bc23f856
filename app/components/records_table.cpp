/*
 * Assembles the list page and decides what its body shows. apply() hands the rows to the grid and
 * keeps the other parameters; after that, a change of the search text goes through found(), which
 * either narrows the grid by the kept keys or, without keys, leaves the rows alone for the owner's
 * callback to deal with. showBody() picks one state in a fixed order: loading, error, rows, empty
 * text. It reads the grid's row count, so it has to run after the grid has received its rows.
 */
#include "components/records_table.h"

#include "components/app_icons.h"
#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "components/records_grid.h"
#include "components/records_model.h"
#include "components/ui_text.h"
#include "core/digit_formatters.h"
#include "core/search_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tamrik {

namespace {
constexpr int kPageMargin = 8;
}

RecordsTable::RecordsTable(QWidget *page, QWidget *parent)
    : QWidget(parent), _titleBar(new PageTitleBar(page, QString(), this)), _search(new QLineEdit(this)),
      _filterArea(new QWidget(this)), _table(new RecordsGrid), _body(new LoadingBody(_table, this))
{
    setObjectName(QStringLiteral("recordsTable"));
    setAutoFillBackground(true);

    _search->setObjectName(QStringLiteral("recordsSearch"));
    _search->addAction(appIcon(AppIcon::Search, QColor(0x9CA3AF), 18), QLineEdit::LeadingPosition);
    _search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #E5E7EB; "
                                          "border-radius: 12px; padding: 6px 8px; }"));
    attachFormatter(_search, std::make_shared<AsciiDigitsFormatter>());
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Counts the kept rows, not those on screen, so that shortening the query can bring hidden
        // rows back.
        if (std::optional<QList<int>> rows = found(int(_table->records()->rows().size()))) {
            _table->showRows(std::move(*rows));
            showBody();
        }
        // A copy: the owner applies new params, and with them a new callback, from inside this call.
        const auto onSearch = _params.onSearch;
        if (onSearch)
            onSearch(text);
    });

    _filterArea->setObjectName(QStringLiteral("recordsFilterArea"));
    auto *filterRow = new QHBoxLayout(_filterArea);
    filterRow->setContentsMargins(0, 4, 0, 4);
    // Hidden until apply() brings a filter bar, so that its margins take up no height.
    _filterArea->hide();

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 12, 0, 4);
    searchRow->addWidget(_search);

    // The page stands 16 px inside the window's sides: the title bar, whose actions end with their own
    // 8-pixel gap, 8 px in; the search, the filters and the table 8 px further, on the actions' end.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPageMargin, 0, kPageMargin, 0);
    column->setSpacing(0);
    column->addWidget(_titleBar);
    auto *inset = new QVBoxLayout;
    inset->setContentsMargins(kPageMargin, 0, kPageMargin, 2 * kPageMargin);
    inset->setSpacing(0);
    inset->addLayout(searchRow);
    inset->addWidget(_filterArea);
    inset->addWidget(_body, 1);
    column->addLayout(inset, 1);
    // Before the first apply() there are no rows and no loading flag, so the body starts with the
    // empty text.
    showBody();
}

RecordsTable::~RecordsTable() = default;

void RecordsTable::apply(Params params)
{
    _titleBar->setTitle(params.title);
    _titleBar->setActions(params.actions);
    // Passing the same bar again keeps it and its state. A different pointer, null included,
    // deletes the old bar at once.
    if (params.filterBar != _filterBar) {
        delete _filterBar;
        _filterBar = params.filterBar;
        if (_filterBar)
            _filterArea->layout()->addWidget(_filterBar);
    }
    _filterArea->setVisible(_filterBar != nullptr);
    _table->setRowTap(params.onRowTap);
    _params = std::move(params);
    // The grid becomes the holder of the rows; clear() leaves the moved-from list in a known,
    // empty state.
    QList<RecordRow> rows = std::move(_params.rows);
    _params.rows.clear();
    // Needs the new search keys, so _params is assigned first. The text still in the search field
    // filters the new rows too.
    std::optional<QList<int>> shown = found(int(rows.size()));
    _table->setRows(_params.columns, std::move(rows), std::move(shown));
    showBody();
}

// No list means no filtering, while an empty list means nothing matched. If the first and third of
// three keys match, the result is 0, 2.
std::optional<QList<int>> RecordsTable::found(int kept) const
{
    const QStringList &keys = _params.searchKeys;
    if (keys.isEmpty())
        return std::nullopt;
    const QString query = searchQuery(_search->text());
    QList<int> rows;
    rows.reserve(kept);
    for (int i = 0; i < kept; ++i) {
        // value() yields an empty key for a row beyond the end of the keys, so a short key list
        // does not read out of range.
        if (matchesQuery(keys.value(i), query))
            rows.append(i);
    }
    return rows;
}

const RecordsModel *RecordsTable::model() const
{
    return _table->records();
}

QWidget *RecordsTable::currentBody() const
{
    return _body->currentWidget();
}

bool RecordsTable::showsLoading() const
{
    return _body->showsLoading();
}

QLabel *RecordsTable::messageLabel() const
{
    return _body->messageLabel();
}

void RecordsTable::showBody()
{
    _search->setPlaceholderText(
        _params.searchHint.value_or(uiText(this, QStringLiteral("Search…"), QStringLiteral("بحث…"))));
    if (_params.loading)
        _body->showLoading();
    else if (_params.error)
        _body->showMessage(uiText(this, QStringLiteral("Loading failed\n"), QStringLiteral("تعذّر التحميل\n")) +
                           *_params.error);
    else if (_table->records()->rowCount() > 0)
        _body->showContent();
    else
        _body->showMessage(
            _params.emptyText.value_or(uiText(this, QStringLiteral("No data"), QStringLiteral("لا توجد بيانات"))));
}

void RecordsTable::changeEvent(QEvent *event)
{
    // The built-in texts are chosen when showBody() runs, so it runs again for the new language.
    if (event->type() == QEvent::LanguageChange)
        showBody();
    QWidget::changeEvent(event);
}

} // namespace tamrik
