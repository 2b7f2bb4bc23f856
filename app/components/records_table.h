#pragma once
// The shell of a full-page list: a title bar with the page's actions, a search field, an optional filter
// bar and a body that is a loading sign, "Loading failed\n<error>", the rows or the empty text. The owning
// page builds one row of cells per record and applies a whole new Params on every change of its records.
// Either the page filters its records on every search (onSearch), or it gives every row a search key and
// the table keeps the rows and shows those the search finds, so that a keystroke builds no row. The search
// field is made once, so what the user typed stays across applies.
#include "components/record_cell.h"
#include "components/records_grid.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace tamrik {

class LoadingBody;
class PageTitleBar;
class RecordsModel;

class RecordsTable : public QWidget
{
    Q_OBJECT
public:
    struct Params {
        QString title;
        QList<QWidget *> actions; // owned by the title bar once applied; see PageTitleBar::setActions
        QStringList columns;
        QList<RecordRow> rows;                         // in display order, one cell per column
        std::function<void(int)> onRowTap;             // the index in rows; none: rows do not react
        std::function<void(const QString &)> onSearch; // the whole text after every change
        // One key per row (searchKey of the fields a search looks in): only the rows whose key holds the
        // typed query (searchQuery) show, in their order. Empty: every row shows.
        QStringList searchKeys;
        std::optional<QString> searchHint; // none: "Search…"
        QWidget *filterBar = nullptr;      // owned once applied; replaced by the next one passed
        bool loading = false;
        std::optional<QString> error;     // the error's text form
        std::optional<QString> emptyText; // none: "No data"
    };

    // page is the widget on the page stack that the back control pops (the owning screen).
    explicit RecordsTable(QWidget *page, QWidget *parent = nullptr);
    ~RecordsTable() override;

    void apply(Params params);

    PageTitleBar *titleBar() const { return _titleBar; }
    QLineEdit *searchField() const { return _search; }
    RecordsGrid *tableView() const { return _table; }
    const RecordsModel *model() const;
    // The widget the body shows now: the spinner, the message label or the table.
    QWidget *currentBody() const;
    QLabel *messageLabel() const;
    bool showsLoading() const;
    // Where the i-th control of a cell lies, in the table's viewport.
    QRect actionRect(int row, int column, int action) const { return _table->actionRect(row, column, action); }
    // Where the text button or the drop-down of a cell lies, in the table's viewport.
    QRect controlRect(int row, int column) const { return _table->controlRect(row, column); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showBody();
    // The indices, among kept rows, of those the search finds; none when the rows carry no keys.
    std::optional<QList<int>> found(int kept) const;

    PageTitleBar *_titleBar;
    QLineEdit *_search;
    QWidget *_filterArea;
    QWidget *_filterBar = nullptr;
    RecordsGrid *_table;
    LoadingBody *_body;
    Params _params; // the last applied, without its rows (the grid holds those)
};

} // namespace tamrik
