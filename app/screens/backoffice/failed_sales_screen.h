#pragma once
// The sales the service kept refusing, moved out of the queue into the failed list: resend them all, or
// delete one once the cashier has entered it by hand. Arabic only, whatever the language.
#include "models/pending_sale.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QToolButton;
class QVBoxLayout;

namespace tamrik {

class LoadingBody;
class PageTitleBar;

class FailedSalesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FailedSalesScreen(PosScope scope, QWidget *parent = nullptr);

    void _reload();
    // Puts every failed sale back into the queue, then reloads.
    QCoro::Task<void> _resendAll();
    // After the cashier confirmed it: removes that sale from the failed list, then reloads.
    QCoro::Task<void> _dismiss(PendingSale sale);
    // Local time as "yyyy-MM-dd HH:mm".
    static QString _fmt(const QDateTime &time);
    // "<total, 2 decimals> ر.س · <payment method code as stored>".
    static QString _title(const PendingSale &sale);

    LoadingBody *body() const { return _body; }
    QToolButton *resendButton() const { return _resend; }
    // The rows of the list now shown: the explanation first, then one card per sale.
    QWidget *listContent() const { return _list; }

private:
    QCoro::Task<void> load(int generation);
    void show(const QList<PendingSale> &sales);

    PosScope _scope;
    PageTitleBar *_titleBar;
    QToolButton *_resend;
    QWidget *_list;
    QVBoxLayout *_rows;
    QWidget *_empty;
    QWidget *_content;
    LoadingBody *_body;
    int _generation = 0;
};

} // namespace tamrik
