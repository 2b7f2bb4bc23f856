/*
 * Fetches the recent sales in a detached coroutine and paints those made today as tappable rows.
 * reload raises _generation and starts the load; when the reply arrives, its list is stored if the
 * number still matches, and rebuild then paints it. rebuild chooses between spinner, empty text
 * and rows from _sales, _loading and today's date, so a show event or a language change repaints
 * the stored list without asking the controller again. A tap on a row or its View button leads to
 * _openSale.
 */
#include "screens/cashier/invoices_tab.h"

#include "components/row_list.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "core/clock.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "screens/cashier/amount_label.h"
#include "screens/cashier/pos_navigation.h"
#include "screens/cashier/tap_row.h"
#include "state/locale_controller.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamrik {

// The coroutine is static and takes the tab as a QPointer because the tab can be destroyed while
// recentSales is awaited; the shared_ptr keeps the controller alive for that time. It is a friend
// of the tab to reach its private state.
struct InvoicesLoad {
    static QCoro::Task<void> run(std::shared_ptr<PosController> controller, QPointer<InvoicesTab> tab, int generation)
    {
        const QList<Sale> sales = co_await controller->recentSales();
        // A newer load (a later tap on the pill) replaces this one.
        if (!tab || tab->_generation != generation)
            co_return;
        // Both fields change before rebuild runs: it shows the spinner while there is no list or
        // _loading is set.
        tab->_sales = sales;
        tab->_loading = false;
        tab->rebuild();
    }
};

InvoicesTab::InvoicesTab(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("invoicesTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    _spinner = new Spinner(AppTheme::kPrimary, 32, this);
    _spinner->setObjectName(QStringLiteral("invoicesLoading"));
    column->addWidget(_spinner, 1, Qt::AlignCenter);

    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("noInvoices"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #9CA3AF;"));
    column->addWidget(_empty, 1);

    const RowList list = makeRowList(this, QStringLiteral("invoiceList"));
    _scroll = list.scroll;
    _rows = list.rows;
    _rowsLayout = list.layout;
    column->addWidget(_scroll, 1);

    if (_scope.locale)
        connect(_scope.locale, &ChangeNotifier::changed, this, &InvoicesTab::rebuild);
    rebuild();
}

bool InvoicesTab::english() const
{
    // Without a locale controller the language is asked through uiIsEnglish for this widget.
    return _scope.locale ? !_scope.locale->isArabic() : uiIsEnglish(this);
}

QString InvoicesTab::t(const char16_t *englishText, const char16_t *arabicText) const
{
    return QString::fromUtf16(english() ? englishText : arabicText);
}

void InvoicesTab::reload()
{
    if (!_scope.controller)
        return;
    // Set before the reply arrives, so that showing the tab during a load does not start a second
    // one.
    _started = true;
    _loading = true;
    // Two quick calls get the numbers 1 and 2; reply 1 then finds _generation at 2 and is dropped,
    // whichever reply comes first.
    const int generation = ++_generation;
    rebuild();
    // Named arguments: GCC 12 destroys a class temporary passed to a coroutine twice.
    const std::shared_ptr<PosController> controller = _scope.controller->shared_from_this();
    const QPointer<InvoicesTab> self(this);
    startDetached(InvoicesLoad::run(controller, self, generation), QStringLiteral("[sales]"));
}

void InvoicesTab::ensureLoaded()
{
    if (!_started)
        reload();
}

void InvoicesTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureLoaded();
    rebuild(); // "today" is read when the tab is built
}

void InvoicesTab::rebuild()
{
    removeRows(_rowsLayout);
    _empty->setText(t(u"No invoices today yet", u"لا توجد فواتير اليوم بعد"));
    // A reload hides the previous list too, not just the first load.
    const bool waiting = !_sales || _loading;
    _spinner->setVisible(waiting);
    if (waiting) {
        _empty->hide();
        _scroll->hide();
        return;
    }

    // Both dates are taken in local time: at UTC+3 a sale stamped 22:30 UTC belongs to the next
    // day.
    const QDate today = Clock::system().now().toLocalTime().date();
    QList<Sale> kept;
    for (const Sale &sale : std::as_const(*_sales)) {
        if (sale.createdAt.toLocalTime().date() != today)
            continue;
        kept.append(sale);
        // Stops at the first twelve matches, so the controller's order decides which sales are
        // shown.
        if (kept.size() == kMaxRows)
            break;
    }
    _empty->setVisible(kept.isEmpty());
    _scroll->setVisible(!kept.isEmpty());

    const QLocale timeLocale =
        english() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Arabic, QLocale::SaudiArabia);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // The lambdas capture this copy, so a tap does not depend on _sales, which a later load
        // replaces.
        const Sale sale = kept.at(i);
        auto *row = new TapRow([this, sale] { _openSale(sale); }, _rows);
        row->setObjectName(QStringLiteral("invoiceRow_") + sale.id);
        // The line is a top border from the second row on, so three rows get two lines and none
        // stands above the first.
        if (i > 0)
            row->setStyleSheet(row->styleSheet() +
                               QStringLiteral(" QFrame[tapRow=\"true\"] { border-top: 1px solid #E5E7EB; }"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 8, 6, 8);
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        auto *title = new QLabel(sale.invoiceNumber, row);
        title->setObjectName(QStringLiteral("invoiceTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
        // Placed at the row's start by the layout: a label aligns by its own text, so a Latin number or name
        // in a wide label would stand at the far end of a right-to-left row.
        text->addWidget(title, 0, Qt::AlignLeading);
        const QString customer = sale.customerName.value_or(t(u"Cash customer", u"عميل نقدي"));
        const QString time = timeLocale.toString(sale.createdAt.toLocalTime().time(), QLocale::ShortFormat);
        auto *subtitle =
            new QLabel(inUiDirection(english(), isolated(customer) + QStringLiteral(" · ") + isolated(time)), row);
        subtitle->setObjectName(QStringLiteral("invoiceSubtitle"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setStyleSheet(QStringLiteral("color: #6B7280; background: transparent;"));
        text->addWidget(subtitle, 0, Qt::AlignLeading);
        line->addLayout(text, 1);
        auto *total = new AmountLabel(moneyPlainText(sale.totalAmount, english()), row);
        total->setObjectName(QStringLiteral("invoiceTotal"));
        total->setTextFormat(Qt::PlainText);
        total->setStyleSheet(QStringLiteral("font-weight: 800; background: transparent;"));
        line->addWidget(total);
        auto *view = new QPushButton(t(u"View", u"عرض"), row);
        view->setObjectName(QStringLiteral("invoiceView_") + sale.id);
        view->setFlat(true);
        view->setAutoDefault(false);
        view->setCursor(Qt::PointingHandCursor);
        view->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"));
        connect(view, &QPushButton::clicked, this, [this, sale] { _openSale(sale); });
        line->addWidget(view);
        // Inserts before the layout's last item, which keeps that item at the end and the rows in
        // list order.
        _rowsLayout->insertWidget(_rowsLayout->count() - 1, row);
        row->show(); // at once, not on the next turn of the loop
    }
}

void InvoicesTab::_openSale(const Sale &sale)
{
    openSaleDetails(this, _scope, sale);
}

} // namespace tamrik
