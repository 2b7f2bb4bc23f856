#include "components/records_table.h"

#include "components/app_icons.h"
#include "components/page_title_bar.h"
#include "components/record_cell_delegate.h"
#include "components/records_model.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "core/digit_formatters.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tamrik {

namespace {

constexpr int kSpinnerSize = 36;
constexpr int kHeaderHeight = 44;
// Column widths come from the headings and the first rows: enough to size a list, cheap for 10,000 rows.
constexpr int kMeasuredRows = 500;
const QColor kMuted(0x6B7280);
const QColor kBrand(0xF97316);

} // namespace

RecordsTable::RecordsTable(QWidget *page, QWidget *parent)
    : QWidget(parent), _titleBar(new PageTitleBar(page, QString(), this)), _search(new QLineEdit(this)),
      _filterArea(new QWidget(this)), _body(new QStackedWidget(this)), _spinnerPage(new QWidget(_body)),
      _message(new QLabel(_body)), _table(new QTableView(_body)), _model(new RecordsModel(this)),
      _delegate(new RecordCellDelegate(_model, this))
{
    setObjectName(QStringLiteral("recordsTable"));
    setAutoFillBackground(true);

    _search->setObjectName(QStringLiteral("recordsSearch"));
    _search->addAction(appIcon(AppIcon::Search, QColor(0x9CA3AF), 18), QLineEdit::LeadingPosition);
    _search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #E5E7EB; "
                                          "border-radius: 12px; padding: 6px 8px; }"));
    attachFormatter(_search, std::make_shared<AsciiDigitsFormatter>());
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A copy: the owner applies new params, and with them a new callback, from inside this call.
        const auto onSearch = _params.onSearch;
        if (onSearch)
            onSearch(text);
    });

    _filterArea->setObjectName(QStringLiteral("recordsFilterArea"));
    auto *filterRow = new QHBoxLayout(_filterArea);
    filterRow->setContentsMargins(12, 4, 12, 4);
    _filterArea->hide();

    auto *spinnerColumn = new QVBoxLayout(_spinnerPage);
    spinnerColumn->addWidget(new Spinner(kBrand, kSpinnerSize, _spinnerPage), 0, Qt::AlignCenter);
    _message->setObjectName(QStringLiteral("recordsMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setTextFormat(Qt::PlainText);
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(kMuted.name()));

    _table->setObjectName(QStringLiteral("recordsGrid"));
    _table->setModel(_model);
    _table->setItemDelegate(_delegate);
    _table->setShowGrid(false);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setWordWrap(false);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(RecordCellDelegate::kRowHeight);
    QHeaderView *header = _table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setMinimumSectionSize(RecordCellDelegate::kColumnGap);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(kHeaderHeight);
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgba(249, 115, 22, 15); color: #1F2430; "
                                         "font-weight: 800; border: none; padding: 0 %1px; }")
                              .arg(RecordCellDelegate::kColumnGap / 2));
    _table->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    _table->installEventFilter(this);
    _table->viewport()->installEventFilter(this);
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        const auto onRowTap = _params.onRowTap;
        if (onRowTap && index.isValid())
            onRowTap(index.row());
    });

    _body->addWidget(_spinnerPage);
    _body->addWidget(_message);
    _body->addWidget(_table);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 12, 12, 4);
    searchRow->addWidget(_search);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_titleBar);
    column->addLayout(searchRow);
    column->addWidget(_filterArea);
    column->addWidget(_body, 1);
    showBody();
}

RecordsTable::~RecordsTable() = default;

void RecordsTable::apply(Params params)
{
    _titleBar->setTitle(params.title);
    _titleBar->setActions(params.actions);
    if (params.filterBar != _filterBar) {
        delete _filterBar;
        _filterBar = params.filterBar;
        if (_filterBar)
            _filterArea->layout()->addWidget(_filterBar);
    }
    _filterArea->setVisible(_filterBar != nullptr);
    _table->viewport()->setCursor(params.onRowTap ? Qt::PointingHandCursor : Qt::ArrowCursor);

    _model->reset(params.columns, std::move(params.rows));
    measureColumns();
    params.rows.clear();
    _params = std::move(params);
    showBody();
    fitColumns();
}

QWidget *RecordsTable::currentBody() const
{
    return _body->currentWidget();
}

void RecordsTable::showBody()
{
    _search->setPlaceholderText(
        _params.searchHint.value_or(uiText(this, QStringLiteral("Search…"), QStringLiteral("بحث…"))));
    if (_params.loading) {
        _body->setCurrentWidget(_spinnerPage);
    } else if (_params.error) {
        _message->setText(uiText(this, QStringLiteral("Loading failed\n"), QStringLiteral("تعذّر التحميل\n")) +
                          *_params.error);
        _body->setCurrentWidget(_message);
    } else if (_model->rowCount() > 0) {
        _body->setCurrentWidget(_table);
    } else {
        _message->setText(
            _params.emptyText.value_or(uiText(this, QStringLiteral("No data"), QStringLiteral("لا توجد بيانات"))));
        _body->setCurrentWidget(_message);
    }
}

void RecordsTable::measureColumns()
{
    const int columns = _model->columnCount();
    _naturalWidths = QList<int>(columns, 0);
    QFont headingFont = _table->horizontalHeader()->font();
    headingFont.setWeight(QFont::ExtraBold);
    const QFontMetrics heading(headingFont);
    const QFont cellFont = _table->font();
    const int rows = std::min(_model->rowCount(), kMeasuredRows);
    for (int c = 0; c < columns; ++c) {
        int width = heading.horizontalAdvance(_model->columns().at(c)) + RecordCellDelegate::kColumnGap;
        for (int r = 0; r < rows; ++r)
            width = std::max(width, RecordCellDelegate::cellWidth(_model->cell(r, c), cellFont));
        _naturalWidths[c] = width;
    }
}

void RecordsTable::fitColumns()
{
    const int columns = int(_naturalWidths.size());
    if (columns == 0)
        return;
    int natural = 0;
    for (int w : std::as_const(_naturalWidths))
        natural += w;
    // At least as wide as the body: the columns share what is left; wider ones scroll sideways.
    const int available = _table->viewport()->width();
    const int extra = std::max(0, available - natural);
    QHeaderView *header = _table->horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        const int share = extra / columns + (c == columns - 1 ? extra % columns : 0);
        header->resizeSection(c, _naturalWidths.at(c) + share);
    }
}

QRect RecordsTable::actionRect(int row, int column, int action) const
{
    return RecordCellDelegate::actionRect(_table->visualRect(_model->index(row, column)), action,
                                          _table->layoutDirection());
}

bool RecordsTable::runActionAt(QPoint viewportPos)
{
    const QModelIndex index = _table->indexAt(viewportPos);
    if (!index.isValid())
        return false;
    const RecordCell &cell = _model->cell(index.row(), index.column());
    if (cell.kind != RecordCell::Kind::Actions)
        return false;
    for (int i = 0; i < cell.actions.size(); ++i) {
        if (actionRect(index.row(), index.column(), i).contains(viewportPos)) {
            const auto onTap = cell.actions.at(i).onTap; // the cell may be gone once it ran
            if (onTap)
                onTap();
            return true;
        }
    }
    return true; // the gaps between controls are not the row
}

bool RecordsTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _table && event->type() == QEvent::Resize) {
        fitColumns();
    } else if (watched == _table->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex index = _table->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (index.isValid() && _model->cell(index.row(), index.column()).kind == RecordCell::Kind::Actions)
                return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && runActionAt(mouse->position().toPoint()))
                return true;
        } else if (event->type() == QEvent::Resize) {
            fitColumns();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordsTable::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        showBody();
    QWidget::changeEvent(event);
}

} // namespace tamrik
