#include "screens/backoffice/kds_screen.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/page_title_bar.h"
#include "components/spinner.h"
#include "components/tile_grid_layout.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "l10n/app_localizations.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "screens/backoffice/kds_ticket.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

#include <QJsonArray>
#include <QLabel>
#include <QMultiHash>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 300;
constexpr int kTileGap = 12;
constexpr qint64 kMicrosecondsPerMinute = 60'000'000;
constexpr QRgb kReadyOrange = 0xFFF97316;
constexpr QRgb kLateRed = kFailureRed;
constexpr int kLateMinutes = 12;
constexpr int kSlowMinutes = 5;
constexpr QRgb kAccents[] = {kReadyOrange, kLateRed, kWarningAmber, kSuccessGreen};

enum BodyPage { LoadingPage, ErrorPage, EmptyPage, GridPage };

// One rule per accent colour, keyed by the button's property: a single sheet for every ticket.
QString stepButtonSheet()
{
    QString sheet = QStringLiteral("QPushButton#kdsStep { color: white; border: none; border-radius: 10px; "
                                   "font-size: 15px; font-weight: 800; padding: 0; min-height: 0; }");
    for (const QRgb accent : kAccents) {
        const QString key = QColor(accent).name().mid(1);
        sheet += QStringLiteral("QPushButton#kdsStep[kdsAccent=\"%1\"] { background: %2; }"
                                "QPushButton#kdsStep[kdsAccent=\"%1\"]:disabled { background: %3; }")
                     .arg(key, cssColor(accent), cssColor(accent, 0.6));
    }
    return sheet;
}

} // namespace

struct KdsScreen::Tasks {
    static QCoro::Task<void> load(std::shared_ptr<PosController> controller, QPointer<KdsScreen> screen)
    {
        std::optional<QList<QJsonObject>> orders;
        QString failure;
        try {
            orders = co_await controller->kdsOrders();
        } catch (...) {
            failure = exceptionText(std::current_exception());
        }
        if (!screen)
            co_return;
        if (orders) {
            screen->applyOrders(*orders);
            co_return;
        }
        screen->_error = failure;
        screen->_loading = false;
        screen->rebuild();
    }

    static QCoro::Task<void> advance(std::shared_ptr<PosController> controller, QPointer<KdsScreen> screen, QString id,
                                     QString status)
    {
        std::optional<QString> failure;
        try {
            co_await controller->setKdsOrderStatus(id, status);
        } catch (...) {
            failure = failureText(std::current_exception());
        }
        if (screen && !failure)
            co_await load(controller, screen);
        if (!screen)
            co_return;
        if (failure)
            showAppToast(screen, *failure, true);
        screen->_busy.remove(id);
        screen->showBusy();
    }
};

KdsScreen::KdsScreen(PosScope scope, std::chrono::milliseconds interval, const Clock *clock, QWidget *parent)
    : QWidget(parent), _scope(scope), _clock(clock ? clock : &Clock::system()), _poll(new QTimer(this))
{
    setObjectName(QStringLiteral("kdsScreen"));
    setAutoFillBackground(true);

    _titleBar = new PageTitleBar(this, QString(), this);
    _refresh = new QToolButton(this);
    _refresh->setObjectName(QStringLiteral("kdsRefresh"));
    _refresh->setAutoRaise(true);
    _refresh->setIcon(appIcon(AppIcon::Refresh, QColor(kDarkText), 22));
    setToolTipName(_refresh, t(u"Refresh", u"تحديث"));
    connect(_refresh, &QToolButton::clicked, this, [this] { _load(); });
    _titleBar->setActions({_refresh});

    _body = new QStackedWidget(this);
    auto *loadingPage = new QWidget(_body);
    auto *loadingColumn = new QVBoxLayout(loadingPage);
    auto *spinner = new Spinner(QColor(kSelectedOrange), 36, loadingPage);
    spinner->setObjectName(QStringLiteral("kdsLoading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    _body->insertWidget(LoadingPage, loadingPage);

    _errorText = new QLabel(_body);
    _errorText->setObjectName(QStringLiteral("kdsError"));
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    _errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    _body->insertWidget(ErrorPage, _errorText);

    auto *emptyPage = new QWidget(_body);
    auto *emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->addStretch(1);
    auto *emptyIcon = new QLabel(emptyPage);
    emptyIcon->setPixmap(appIconPixmap(AppIcon::Restaurant, QColor(kSecondaryGrey), 56, devicePixelRatioF()));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    _emptyText = new QLabel(emptyPage);
    _emptyText->setObjectName(QStringLiteral("kdsEmpty"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(cssColor(kSecondaryGrey)));
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    _body->insertWidget(EmptyPage, emptyPage);

    auto *scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("kdsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _grid = new QWidget;
    _grid->setObjectName(QStringLiteral("kdsGrid"));
    _grid->setStyleSheet(stepButtonSheet() + KdsTicket::styleSheet());
    _gridLayout = new TileGridLayout(kTileWidth, kTileHeight, kTileGap, _grid);
    _gridLayout->setContentsMargins(kTileGap, kTileGap, kTileGap, kTileGap);
    // The tickets' bands follow their widths once the grid has placed them all.
    connect(_gridLayout, &TileGridLayout::arranged, _grid, [this] { KdsTicket::shareBands(_grid); });
    scroll->setWidget(_grid);
    _body->insertWidget(GridPage, scroll);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(_body, 1);

    // A child of the page: it stops when the page goes.
    _poll->setInterval(interval);
    connect(_poll, &QTimer::timeout, this, [this] { _load(true); });
    _poll->start();
    _load();
}

QString KdsScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

std::shared_ptr<PosController> KdsScreen::controller() const
{
    return _scope.controller ? _scope.controller->shared_from_this() : nullptr;
}

void KdsScreen::_load(bool silent)
{
    if (!silent) {
        _loading = true;
        rebuild();
    }
    const std::shared_ptr<PosController> pos = controller();
    if (!pos)
        return;
    const QPointer<KdsScreen> self(this);
    startDetached(Tasks::load(pos, self), QStringLiteral("[kds]"));
}

void KdsScreen::_advance(const QJsonObject &order)
{
    const QString id = jsonTextForm(order.value(QStringLiteral("id")));
    // Without an id there is nothing to address: no request to ".../kds/orders//status".
    const std::shared_ptr<PosController> pos = controller();
    if (id.isEmpty() || _busy.contains(id) || !pos)
        return;
    const QString status = _step(order).status;
    _busy.insert(id);
    showBusy();
    const QPointer<KdsScreen> self(this);
    startDetached(Tasks::advance(pos, self, id, status), QStringLiteral("[kds]"));
}

void KdsScreen::applyOrders(const QList<QJsonObject> &orders)
{
    _orders = orders;
    _error.reset();
    _loading = false;
    rebuild();
}

KdsScreen::Step KdsScreen::_step(const QJsonObject &order)
{
    const QJsonValue status = order.value(QStringLiteral("kitchenStatus"));
    if (status == QLatin1String("pending"))
        return {QStringLiteral("preparing"), QStringLiteral("Start preparing"), QStringLiteral("بدء التحضير")};
    if (status == QLatin1String("preparing"))
        return {QStringLiteral("ready"), QStringLiteral("Ready"), QStringLiteral("جاهز")};
    if (status == QLatin1String("ready"))
        return {QStringLiteral("served"), QStringLiteral("Delivered"), QStringLiteral("تم التسليم")};
    return {QStringLiteral("served"), QStringLiteral("Done"), QStringLiteral("تم")};
}

int KdsScreen::_waitMinutes(const QJsonObject &order) const
{
    const std::optional<QDateTime> created = parseIsoDateTime(jsonTextForm(order.value(QStringLiteral("createdAt"))));
    if (!created)
        return 0;
    // Integer division truncates toward zero, so a time in the future gives a negative wait.
    const qint64 microseconds = created->msecsTo(_clock->now()) * 1000;
    return int(microseconds / kMicrosecondsPerMinute);
}

QColor KdsScreen::_accent(const QJsonObject &order) const
{
    return accentAfter(order, _waitMinutes(order));
}

QColor KdsScreen::accentAfter(const QJsonObject &order, int wait)
{
    if (order.value(QStringLiteral("kitchenStatus")) == QLatin1String("ready"))
        return QColor(kReadyOrange);
    if (wait >= kLateMinutes)
        return QColor(kLateRed);
    if (wait >= kSlowMinutes)
        return QColor(kWarningAmber);
    return QColor(kSuccessGreen);
}

bool KdsScreen::_multiBranch() const
{
    QSet<QString> branches;
    for (const QJsonObject &order : _orders) {
        const QJsonValue id = order.value(QStringLiteral("warehouse")).toObject().value(QStringLiteral("id"));
        if (id.isNull() || id.isUndefined())
            continue;
        branches.insert(jsonTextForm(id));
        if (branches.size() > 1)
            return true;
    }
    return false;
}

QString KdsScreen::_orderTypeAr(const QString &orderType)
{
    if (orderType == QLatin1String("takeaway"))
        return globalText(QStringLiteral("Takeaway"), QStringLiteral("سفري"));
    if (orderType == QLatin1String("delivery"))
        return globalText(QStringLiteral("Delivery"), QStringLiteral("توصيل"));
    return globalText(QStringLiteral("Dine-in"), QStringLiteral("محلي"));
}

KdsScreen::TicketTexts KdsScreen::ticketTexts() const
{
    return {uiIsEnglish(this), t(u" · Table ", u" · طاولة "), t(u"%1m", u"%1د"), t(u"Item", u"صنف")};
}

KdsTicketView KdsScreen::_ticketView(const QJsonObject &order, bool multiBranch, const TicketTexts &texts) const
{
    KdsTicketView view;
    view.id = jsonTextForm(order.value(QStringLiteral("id")));
    view.canStep = !view.id.isEmpty();
    view.title = QLatin1Char('#') + jsonTextForm(order.value(QStringLiteral("invoiceNumber")));
    const QJsonValue branch = order.value(QStringLiteral("warehouse"));
    if (multiBranch && branch.isObject()) {
        const QJsonValue name = branch.toObject().value(QStringLiteral("name"));
        if (!name.isNull() && !name.isUndefined())
            view.chip = jsonTextForm(name);
    }
    view.typeText = _orderTypeAr(order.value(QStringLiteral("orderType")).toString());
    const QString table = jsonTextForm(order.value(QStringLiteral("tableNumber")));
    if (!table.isEmpty())
        view.typeText += texts.table + table;
    const int wait = _waitMinutes(order);
    view.waitText = texts.minutes.arg(wait);
    view.accent = accentAfter(order, wait);
    const QString &fallbackName = texts.item;
    for (const QJsonValue &value : order.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        QJsonValue name = item.value(QStringLiteral("product")).toObject().value(QStringLiteral("name"));
        if (name.isNull() || name.isUndefined())
            name = item.value(QStringLiteral("name"));
        view.items.append({jsonTextForm(item.value(QStringLiteral("quantity"))),
                           name.isNull() || name.isUndefined() ? fallbackName : jsonTextForm(name),
                           jsonTextForm(item.value(QStringLiteral("notes")))});
    }
    const Step step = _step(order);
    view.buttonLabel = texts.english ? step.english : step.arabic;
    return view;
}

void KdsScreen::rebuild()
{
    _titleBar->setTitle(t(u"Kitchen display · %1 orders", u"شاشة المطبخ · %1 طلب").arg(_orders.size()));
    if (_loading) {
        _body->setCurrentIndex(LoadingPage);
        return;
    }
    if (_error) {
        _errorText->setText(t(u"Loading failed\n", u"تعذّر التحميل\n") + *_error);
        _body->setCurrentIndex(ErrorPage);
        return;
    }
    // Tickets are kept by order id and updated in place: a screen polled every few seconds for hours
    // would otherwise make and drop every ticket's widgets on each answer.
    QMultiHash<QString, KdsTicket *> previous;
    for (KdsTicket *ticket : std::as_const(_tickets))
        previous.insert(ticket->view().id, ticket);
    _tickets.clear();
    QList<KdsTicket *> fresh;
    const bool multiBranch = _multiBranch();
    const TicketTexts texts = ticketTexts();
    for (const QJsonObject &order : std::as_const(_orders)) {
        const KdsTicketView view = _ticketView(order, multiBranch, texts);
        auto onStep = [this, order] { _advance(order); };
        KdsTicket *ticket = previous.take(view.id);
        if (ticket) {
            ticket->setView(view, std::move(onStep));
        } else {
            ticket = new KdsTicket(view, std::move(onStep), _grid);
            fresh.append(ticket);
        }
        _tickets.append(ticket);
    }
    // Qt lays out the whole grid each time a tile is shown under a shown grid: with its layout off the new
    // tickets are shown one by one, and the grid is laid out once, on the next turn of the event loop.
    _gridLayout->setEnabled(false);
    _gridLayout->setWidgets(QList<QWidget *>(_tickets.cbegin(), _tickets.cend()));
    for (KdsTicket *ticket : std::as_const(fresh)) {
        if (ticket->isHidden()) // under a hidden grid they show with it
            ticket->show();
    }
    for (KdsTicket *gone : std::as_const(previous)) {
        gone->hide();
        gone->deleteLater();
    }
    _gridLayout->setEnabled(true);
    KdsTicket::shareBands(_grid);
    if (_tickets.isEmpty()) {
        _emptyText->setText(t(u"No kitchen orders right now", u"لا توجد طلبات في المطبخ حالياً"));
        _body->setCurrentIndex(EmptyPage);
        return;
    }
    showBusy();
    _body->setCurrentIndex(GridPage);
}

void KdsScreen::showBusy()
{
    for (KdsTicket *ticket : std::as_const(_tickets))
        ticket->setBusy(_busy.contains(ticket->view().id));
}

} // namespace tamrik
