/*
 * Shows the module hub: a banner with shortcuts and four figures above a searchable grid of module
 * cards. The constructor builds each widget once, without its language-dependent text, and
 * redraw() then fills in texts, figures and card visibility from the session, the controller, the
 * locale and the search text. Changes in any of those lead back to redraw(), so it must be able to
 * run repeatedly and in any state. A tap on a card goes through _go(), which pushes either the
 * page registered for the route or a placeholder onto the page stack.
 */
#include "screens/cashier/home_screen.h"

#include "components/page_stack.h"
#include "components/page_title_bar.h"
#include "components/tile_grid_layout.h"
#include "components/ui_text.h"
#include "core/money.h"
#include "core/rbac.h"
#include "screens/cashier/home_routes.h"
#include "screens/cashier/module_pending_screen.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"
#include "state/pos_controller.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace tamrik {

namespace {

constexpr int kMaxPageWidth = 1500;
constexpr int kMaxTileWidth = 210;
constexpr int kTileHeight = 150;
constexpr int kTileGap = 16;
constexpr int kSearchWidth = 240;
constexpr int kCardIconBox = 52;
constexpr QRgb kBrand = 0xF97316;

// A module card: the whole tile is the button.
class CardTile : public QFrame
{
public:
    // The title label starts empty, because the card holds two languages and only redraw() knows
    // which one applies; it must call setTitle() before the tile is shown.
    CardTile(const HomeCard &card, std::function<void()> onTap, QWidget *parent)
        : QFrame(parent), _onTap(std::move(onTap)), _title(new QLabel(this))
    {
        setObjectName(QStringLiteral("hubCard_") + card.route);
        setCursor(Qt::PointingHandCursor);
        setFrameShape(QFrame::NoFrame);
        // The style rule selects on this property, so the white box and border apply to the tile
        // and not to its labels, which are QFrames too. Set it before the style sheet, since a
        // later change would not restyle the tile by itself.
        setProperty("hubCard", true);
        setStyleSheet(QStringLiteral("QFrame[hubCard=\"true\"] { background: white; border: 1px solid #E5E7EB; "
                                     "border-radius: 14px; }"));

        auto *icon = new QLabel(this);
        icon->setFixedSize(kCardIconBox, kCardIconBox);
        icon->setAlignment(Qt::AlignCenter);
        QColor tint = card.accent;
        tint.setAlphaF(0.14);
        // The colour is written with its alpha (HexArgb); the default name() would drop it and
        // paint the box in the full accent instead of a 14% tint.
        icon->setStyleSheet(
            QStringLiteral("background: %1; border: none; border-radius: 14px;").arg(tint.name(QColor::HexArgb)));
        icon->setPixmap(appIconPixmap(card.icon, card.accent, 28, 2.0));

        _title->setObjectName(QStringLiteral("hubCardTitle"));
        _title->setAlignment(Qt::AlignCenter);
        _title->setWordWrap(true);
        _title->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        QFont font = _title->font();
        font.setBold(true);
        _title->setFont(font);
        _title->setMaximumHeight(QFontMetrics(font).lineSpacing() * 2 + 2);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 18, 10, 10);
        column->setSpacing(10);
        column->addStretch(1);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addWidget(_title);
        column->addStretch(1);

        // The badge floats over the tile outside the layout, so it has to size itself here and is
        // placed by resizeEvent().
        if (card.badge) {
            _badge = new QLabel(*card.badge, this);
            _badge->setObjectName(QStringLiteral("hubCardBadge"));
            QColor badgeTint = card.accent;
            badgeTint.setAlphaF(0.14);
            _badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border: none; border-radius: 6px; "
                                                 "padding: 1px 6px; font-size: 10px; font-weight: bold;")
                                      .arg(card.accent.name(), badgeTint.name(QColor::HexArgb)));
            _badge->adjustSize();
        }
        // Presses on the icon, title or badge must reach the tile, which is the button. This runs
        // last so that the badge, when there is one, is found as well.
        for (QLabel *label : findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Two lines at most, the rest cut with an ellipsis.
    void setTitle(const QString &text)
    {
        // Keeps the uncut text, since each resize cuts it afresh; cutting the label's own text
        // again would never bring back words when the tile widens.
        _full = text;
        elide();
    }
    QString title() const { return _full; }

protected:
    // Accepting the press makes this tile receive the matching release; an ignored press would go
    // on to the parent widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Fires on release and only inside the tile, so sliding off before letting go cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        elide();
        if (_badge)
            _badge->move(8, 8); // top-left in both reading directions
    }

private:
    // Measures the wrapped title at the tile's inner width and cuts it only if it needs more than
    // two lines. A 210 px tile gives 186 px of text width, so a long title is cut to 372 px less
    // four average characters; that reserve covers the space word wrapping leaves at the end of a
    // line. The floor of 40 px keeps the width positive while the tile is still tiny.
    void elide()
    {
        const QFontMetrics metrics(_title->font());
        const int width = qMax(40, this->width() - 24);
        QString shown = _full;
        if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, _full).height() >
            metrics.lineSpacing() * 2 + 1)
            shown = metrics.elidedText(_full, Qt::ElideRight, width * 2 - metrics.averageCharWidth() * 4);
        _title->setText(shown);
        // The full title is offered as a tooltip only when it was cut; an empty string clears an
        // older one.
        _title->setToolTip(shown == _full ? QString() : _full);
    }

    std::function<void()> _onTap;
    QLabel *_title;
    QLabel *_badge = nullptr;
    QString _full;
};

QLabel *mutedLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: #6B7280;"));
    return label;
}

} // namespace

// The order matters: the grid widget must exist before buildCard() uses it as a parent, and
// everything redraw() touches must exist before the call at the end.
HomeScreen::HomeScreen(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);

    _titleBar = new PageTitleBar(this, QString(), this);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("hubContent"));
    content->setMaximumWidth(kMaxPageWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(16);
    column->addWidget(buildBanner());

    _searchField = new QLineEdit(content);
    _searchField->setObjectName(QStringLiteral("hubSearch"));
    _searchField->setFixedWidth(kSearchWidth);
    _searchField->setClearButtonEnabled(true);
    _searchField->addAction(appIcon(AppIcon::Search, QColor(0x9CA3AF), 18), QLineEdit::LeadingPosition);
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        _search = text;
        redraw();
    });
    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    toolbar->addWidget(_searchField);
    column->addLayout(toolbar);

    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    column->addWidget(divider);

    _grid = new QWidget(content);
    _grid->setObjectName(QStringLiteral("hubGrid"));
    _gridLayout = new TileGridLayout(kMaxTileWidth, kTileHeight, kTileGap, _grid);
    // Every card gets its tile now, whatever the role or modules, and redraw() only hides, shows
    // and reorders them. A change of user or language therefore never creates or deletes a tile.
    for (const QList<HomeCard> *list : {&homeNavCards(), &homeErpCards()}) {
        for (const HomeCard &card : *list)
            _gridLayout->addWidget(buildCard(card));
    }
    column->addWidget(_grid);

    _noMatch = mutedLabel(QStringLiteral("hubNoMatch"), content);
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->setMinimumHeight(120);
    column->addWidget(_noMatch);
    column->addStretch(1);

    auto *centred = new QWidget;
    auto *row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    // Centred: the content takes the width up to its maximum, the sides share what is left.
    row->addStretch(1);
    // With 100 of 102 parts, a 1020 px row gives the content about 1000 px. At 1900 px the cap of
    // 1500 applies and each side gets about 200 px.
    row->addWidget(content, 100);
    row->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("hubScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centred);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(scroll, 1);

    // Each part of the scope may be null, and redraw() has a fallback for a missing session or
    // controller. Using this screen as the receiver ends the connections when it is destroyed.
    if (_scope.auth)
        connect(_scope.auth, &ChangeNotifier::changed, this, &HomeScreen::redraw);
    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &HomeScreen::redraw);
    if (_scope.locale)
        connect(_scope.locale, &ChangeNotifier::changed, this, &HomeScreen::redraw);
    redraw();
}

// Returns the banner without a parent; adding it to the constructor's column gives it one. Its
// labels and buttons stay without text until redraw() fills them.
QWidget *HomeScreen::buildBanner()
{
    auto *banner = new QFrame;
    banner->setObjectName(QStringLiteral("hubBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#hubBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                         "stop:0 #FFF7ED, stop:1 #FFEDD5); border-radius: 18px; }"));
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    _welcome = new QLabel(banner);
    _welcome->setObjectName(QStringLiteral("hubWelcome"));
    QFont big = _welcome->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    _welcome->setFont(big);

    _connected = new QLabel(banner);
    _connected->setObjectName(QStringLiteral("hubConnected"));
    _connected->setStyleSheet(QStringLiteral("color: #15803D; background: #DCFCE7; border-radius: 8px; "
                                             "padding: 2px 10px;"));
    auto *top = new QHBoxLayout;
    top->addWidget(_welcome);
    top->addWidget(_connected);
    top->addStretch(1);
    column->addLayout(top);

    _description = mutedLabel(QStringLiteral("hubDescription"), banner);
    _description->setWordWrap(true);
    column->addWidget(_description);

    _posButton = new QPushButton(banner);
    _posButton->setObjectName(QStringLiteral("hubPos"));
    _posButton->setIcon(appIcon(AppIcon::PointOfSale, Qt::white, 18));
    _posButton->setStyleSheet(QStringLiteral("QPushButton { background: #F97316; color: white; border: none; "
                                             "border-radius: 10px; padding: 8px 16px; font-weight: bold; }"));
    // Goes to the point of sale by popping this page, not by pushing a new one. The stack is
    // looked up at click time, because the page need not be in one while it is being built.
    connect(_posButton, &QPushButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->pop(this);
    });
    _productsButton = new QPushButton(banner);
    _productsButton->setObjectName(QStringLiteral("hubProducts"));
    _productsButton->setIcon(appIcon(AppIcon::Box, QColor(kBrand), 18));
    _productsButton->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #C2410C; border: 1px "
                                                  "solid #FDBA74; border-radius: 10px; padding: 8px 16px; }"));
    connect(_productsButton, &QPushButton::clicked, this, [this] {
        _go(QStringLiteral("/products"), uiText(this, QStringLiteral("Products"), QStringLiteral("المنتجات")),
            AppIcon::Box, QColor(kBrand));
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_posButton);
    buttons->addWidget(_productsButton);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // These names only form the object names of the labels. Their order must match the indexes 0
    // to 3 that redraw() uses, or a value would sit under another figure's name.
    static const char *const kFields[4] = {"totalProducts", "totalWarehouses", "salesTotal", "lowStockCount"};
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    for (int i = 0; i < 4; ++i) {
        auto *box = new QFrame(banner);
        box->setObjectName(QStringLiteral("hubFigBox"));
        box->setStyleSheet(QStringLiteral("QFrame#hubFigBox { background: rgba(255,255,255,0.8); "
                                          "border-radius: 12px; }"));
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(14, 10, 14, 10);
        _figures[i].value = new QLabel(box);
        _figures[i].value->setObjectName(QStringLiteral("hubFig_") + QLatin1StringView(kFields[i]));
        QFont valueFont = _figures[i].value->font();
        valueFont.setBold(true);
        valueFont.setPointSizeF(valueFont.pointSizeF() * 1.3);
        _figures[i].value->setFont(valueFont);
        _figures[i].label = mutedLabel(QStringLiteral("hubFigLabel_") + QLatin1StringView(kFields[i]), box);
        boxColumn->addWidget(_figures[i].value);
        boxColumn->addWidget(_figures[i].label);
        figures->addWidget(box, 1);
    }
    column->addLayout(figures);
    return banner;
}

QWidget *HomeScreen::buildCard(const HomeCard &card)
{
    // The lambda holds its own copy of the card, so it does not depend on the caller's reference
    // after this method returns.
    auto *tile = new CardTile(
        card,
        [this, card] {
            // The title as it reads at the moment of the tap; the page keeps it.
            _go(card.route, card.title(uiIsEnglish(this)), card.icon, card.accent);
        },
        _grid);
    // The route is the key by which redraw() finds the tile again; a second card with the same
    // route would replace this entry.
    _tiles.insert(card.route, tile);
    return tile;
}

// A permission settles the matter alone, and the role list is read only without one. For a
// "cashier", Human resources is refused because its list lacks that role, while the kitchen
// display is allowed. Without a permission, a missing role or a missing list means no.
bool HomeScreen::_roleAllows(const HomeCard &card, const std::optional<QString> &role)
{
    if (card.permission)
        return Rbac::canModule(role, *card.permission);
    if (!role || !card.roles)
        return false;
    return card.roles->contains(*role);
}

// Applies role, module and search tests in turn and keeps the order of the lists, which becomes
// the order on screen. It takes all its input as arguments and touches no widget.
QList<HomeCard> HomeScreen::shownCards(const std::optional<QString> &role, const QMap<QString, bool> &modules,
                                       const QString &search, bool english)
{
    QList<HomeCard> shown;
    for (const QList<HomeCard> *list : {&homeNavCards(), &homeErpCards()}) {
        for (const HomeCard &card : *list) {
            if (!_roleAllows(card, role))
                continue;
            // A module absent from the map counts as disabled, so an empty map hides each card
            // that has a module key.
            if (card.moduleKey && !modules.value(*card.moduleKey, false))
                continue;
            // Looks only at the title in the current language and respects case: "Cat" finds
            // "Categories", "cat" does not. An empty search keeps every card that got this far.
            if (!search.isEmpty() && !card.title(english).contains(search, Qt::CaseSensitive))
                continue;
            shown.append(card);
        }
    }
    return shown;
}

// The title, icon and colour are used only for the placeholder; a registered page gets just the
// scope. Outside a page stack nothing happens.
void HomeScreen::_go(const QString &route, const QString &title, AppIcon icon, const QColor &color)
{
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    // An unknown route yields an empty function, which tests false. "/suppliers" has no entry, for
    // example, and so reaches the placeholder below.
    if (const HomePage page = homeRoutes().value(route)) {
        stack->push(page(_scope));
        return;
    }
    // A module without a page of its own: the placeholder under the card's title, icon and colour.
    stack->push(new ModulePendingScreen(title, icon, color));
}

void HomeScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        redraw();
    QWidget::changeEvent(event);
}

// Re-reads everything instead of tracking what changed, so each trigger can call it without saying
// why.
void HomeScreen::redraw()
{
    const bool english = uiIsEnglish(this);
    const auto t = [english](const char16_t *en, const char16_t *ar) {
        return english ? QString::fromUtf16(en) : QString::fromUtf16(ar);
    };

    // With nobody signed in the role stays empty and the welcome line uses a generic name. The
    // empty role still goes through the same permission checks below.
    std::optional<QString> role;
    QString name = t(u"System Admin", u"مدير النظام");
    if (_scope.auth && _scope.auth->user()) {
        role = _scope.auth->user()->role;
        name = _scope.auth->user()->fullName;
    }

    _titleBar->setTitle(t(u"Menu", u"القائمة"));
    _welcome->setText(t(u"Welcome, %1 👋", u"مرحباً، %1 👋").arg(name));
    _connected->setText(t(u"Tamrik system connected", u"نظام تمريك متصل"));
    _description->setText(t(u"An integrated admin dashboard for managing inventory, branches, sales, and purchases",
                            u"لوحة تحكم إدارية متكاملة لإدارة المخزون، والفروع، والمبيعات، والمشتريات"));
    _posButton->setText(t(u"Point of sale", u"نقطة البيع"));
    // The two shortcuts ask for specific rights, creating sales and viewing products, whereas the
    // cards test access to a whole module.
    _posButton->setVisible(Rbac::can(role, QStringLiteral("sales"), QStringLiteral("create")));
    _productsButton->setText(t(u"Products", u"المنتجات"));
    _productsButton->setVisible(Rbac::can(role, QStringLiteral("products"), QStringLiteral("view")));

    const std::optional<DashboardSummary> summary =
        _scope.controller ? _scope.controller->dashboard() : std::optional<DashboardSummary>();
    // Without a controller or a loaded summary the figures come from a default DashboardSummary,
    // so the boxes keep their place in the banner.
    const DashboardSummary figures = summary.value_or(DashboardSummary{});
    _figures[0].label->setText(t(u"Total products", u"إجمالي المنتجات"));
    _figures[0].value->setText(QString::number(figures.totalProducts));
    _figures[1].label->setText(t(u"Number of branches", u"عدد الفروع"));
    _figures[1].value->setText(QString::number(figures.totalWarehouses));
    _figures[2].label->setText(t(u"Sales", u"المبيعات"));
    _figures[2].value->setText(moneyText(figures.salesTotal, english));
    _figures[3].label->setText(t(u"Low-stock products", u"منتجات منخفضة المخزون"));
    _figures[3].value->setText(QString::number(figures.lowStockCount));

    _searchField->setPlaceholderText(t(u"Search for a unit or option…", u"ابحث عن وحدة أو خيار…"));
    _noMatch->setText(t(u"No matching units", u"لا توجد وحدات مطابقة"));

    const QMap<QString, bool> modules = _scope.controller ? _scope.controller->modules() : QMap<QString, bool>();
    const QList<HomeCard> shown = shownCards(role, modules, _search, english);
    // Hiding all tiles first means that those failing the new filter need no separate search; the
    // loop below shows the rest again.
    for (QWidget *tile : std::as_const(_tiles))
        tile->hide();
    int index = 0;
    for (const HomeCard &card : shown) {
        // The cast holds because buildCard() alone fills _tiles, with CardTile objects. The lookup
        // succeeds because the shown cards come from the same two lists the constructor built
        // tiles for.
        auto *tile = static_cast<CardTile *>(_tiles.value(card.route));
        tile->setTitle(card.title(english));
        // Positions count up from 0 over the shown cards only, so the matches are placed in list
        // order without gaps for the hidden ones.
        _gridLayout->moveWidget(tile, index++);
        tile->show();
    }
    // Hidden tiles get their title too, so a language switch leaves none of them with text in the
    // old language.
    for (const QList<HomeCard> *list : {&homeNavCards(), &homeErpCards()}) {
        for (const HomeCard &card : *list)
            static_cast<CardTile *>(_tiles.value(card.route))->setTitle(card.title(english));
    }
    _grid->setVisible(!shown.isEmpty());
    _noMatch->setVisible(shown.isEmpty());
    // Tiles have been moved, shown and hidden, so the layout is told to drop what it worked out
    // for the previous set.
    _gridLayout->invalidate();
}

} // namespace tamrik
