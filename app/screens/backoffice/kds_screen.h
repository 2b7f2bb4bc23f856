#pragma once
// The kitchen display: the service's open kitchen orders as a grid of tickets, each moved one step along
// pending → preparing → ready → served by its button. Pushed by the module hub; it reloads itself on a
// timer while it lives and reaches the service only through the controller.
#include "core/clock.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tamrik {

class KdsTicket;
struct KdsTicketView;
class PageTitleBar;
class PosController;
class TileGridLayout;

class KdsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPollInterval{8000};

    explicit KdsScreen(PosScope scope, std::chrono::milliseconds interval = kPollInterval,
                       const Clock *clock = &Clock::system(), QWidget *parent = nullptr);

    // Reads the orders. Only a load that is not silent shows the spinner; a failure keeps the orders and
    // shows its text instead of the grid. Never fails; answers that arrive after the page went change nothing.
    void _load(bool silent = false);
    // What a successful load does: the orders replace the old ones, the error goes, the grid is rebuilt.
    void applyOrders(const QList<QJsonObject> &orders);
    // Sends the next kitchen status of the order, then reloads silently; a failure is a toast.
    void _advance(const QJsonObject &order);

    struct Step {
        QString status; // what is sent
        QString english;
        QString arabic;
    };
    static Step _step(const QJsonObject &order);
    // Whole minutes since "createdAt", truncated toward zero; 0 when it does not parse.
    int _waitMinutes(const QJsonObject &order) const;
    QColor _accent(const QJsonObject &order) const;
    // More than one distinct branch among the loaded orders.
    bool _multiBranch() const;
    // Follows the process-wide texts, not the window's.
    static QString _orderTypeAr(const QString &orderType);

    const QList<QJsonObject> &orders() const { return _orders; }
    bool loading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    bool isBusy(const QString &id) const { return _busy.contains(id); }
    QList<KdsTicket *> tickets() const { return _tickets; }
    QToolButton *refreshButton() const { return _refresh; }

private:
    struct Tasks;

    QString t(const char16_t *english, const char16_t *arabic) const;
    std::shared_ptr<PosController> controller() const;
    void rebuild();
    // The texts every ticket shows, in the window's language, looked up once for all the tickets.
    struct TicketTexts {
        bool english = false;
        QString table;   // " · Table "
        QString minutes; // "%1m"
        QString item;    // an item without a name
    };
    TicketTexts ticketTexts() const;
    // _accent for an order that has waited that many minutes.
    static QColor accentAfter(const QJsonObject &order, int wait);
    KdsTicketView _ticketView(const QJsonObject &order, bool multiBranch, const TicketTexts &texts) const;
    void showBusy();

    PosScope _scope;
    const Clock *_clock;
    QList<QJsonObject> _orders;
    bool _loading = true;
    std::optional<QString> _error;
    QTimer *_poll;
    QSet<QString> _busy;

    PageTitleBar *_titleBar = nullptr;
    QToolButton *_refresh = nullptr;
    QStackedWidget *_body = nullptr;
    QLabel *_errorText = nullptr;
    QLabel *_emptyText = nullptr;
    QWidget *_grid = nullptr;
    TileGridLayout *_gridLayout = nullptr;
    QList<KdsTicket *> _tickets;
};

} // namespace tamrik
