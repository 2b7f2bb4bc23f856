#pragma once
// The log of cash shifts as the service reports them, the open one included: opening and closing times,
// float, sales, expected and counted cash and their difference. It only reads; its refresh loads again.
#include "components/record_cell.h"
#include "models/pos_shift.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QToolButton;

namespace tamrik {

class AppLocalizations;
class LoadingBody;
class PageTitleBar;
class RecordsGrid;

class ShiftsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ShiftsScreen(PosScope scope, QWidget *parent = nullptr);

    // Starts a new load; the loading sign shows until it ends.
    void _reload();
    static RecordRow _row(const PosShift &shift, const AppLocalizations &texts);
    static RecordCell _difference(const PosShift &shift, const AppLocalizations &texts);

    LoadingBody *body() const { return _body; }
    RecordsGrid *grid() const { return _grid; }
    QToolButton *refreshButton() const { return _refresh; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> load(int generation);
    void relabel();

    PosScope _scope;
    PageTitleBar *_titleBar;
    QToolButton *_refresh;
    RecordsGrid *_grid;
    LoadingBody *_body;
    QList<PosShift> _shifts;
    bool _loading = true;
    std::optional<QString> _error;
    int _generation = 0;
};

} // namespace tamrik
