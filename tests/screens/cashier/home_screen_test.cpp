/*
 * Checks what the home hub shows and where it leads: the cards for a role and its modules, the
 * figures, the search, the pages behind the cards, sign-out and a language change. Apart from the
 * last test, which calls the card rules directly, each one signs in and opens a hub in a page
 * stack above a label that stands for the selling screen. The hub receives the controller, login
 * state and locale when it is built, so a test sets these up before openHub. Later changes reach
 * it through a refresh, a logout or a language toggle, and the results are read from its widgets
 * by object name.
 */
#include "screens/backoffice/returns_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/cashier/home_screen.h"

#include "components/page_stack.h"
#include "screens/backoffice/categories_screen.h"
#include "screens/backoffice/customers_screen.h"
#include "screens/backoffice/einvoicing_screen.h"
#include "screens/backoffice/inventory_screen.h"
#include "screens/backoffice/kds_screen.h"
#include "screens/backoffice/products_screen.h"
#include "screens/backoffice/warehouses_screen.h"
#include "screens/cashier/module_pending_screen.h"
#include "services/auth_service.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"

#include "support/pos_controller_fixture.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace tamrik {
namespace {

using test::await;

class HomeScreenTest : public test::PosControllerTest
{
protected:
    void SetUp() override
    {
        test::PosControllerTest::SetUp();
        // AuthState is built on a reference to the service, so the service has to exist first.
        authService = std::make_unique<AuthService>(*api, tokens);
        auth = std::make_unique<AuthState>(*authService, tokens);
    }
    void TearDown() override
    {
        // The pages were given raw pointers to the controller and login state, so they go before
        // the base takes its part down.
        stack.reset();
        test::PosControllerTest::TearDown();
    }

    void signIn()
    {
        // A failed ASSERT in a helper ends only the helper; the test itself would run on without a
        // signed-in user.
        ASSERT_TRUE(await(auth->login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword), false)));
    }
    // The hub pushed above a stand-in selling screen, as the menu button does.
    HomeScreen *openHub()
    {
        sellingScreen = new QLabel(QStringLiteral("selling"));
        // A second call replaces the stack and destroys the former one, so a hub from an earlier
        // call must no longer be used.
        stack = std::make_unique<PageStack>(sellingScreen);
        stack->resize(1100, 800);
        // The locale is null unless the test has set it before this call.
        auto *hub = new HomeScreen(PosScope{pos.get(), auth.get(), nullptr, locale, nullptr});
        stack->push(hub);
        stack->show();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(stack.get()));
        return hub;
    }
    // Routes of the shown cards in the order they stand in the grid (rows, then the reading direction).
    static QStringList shownRoutes(HomeScreen *hub)
    {
        // Hiding or showing cards only posts a layout request. Without delivering it here, the
        // positions sorted below would still be the old ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QWidget *> tiles;
        for (QWidget *w : hub->findChildren<QWidget *>()) {
            // isVisibleTo asks about the card relative to the hub, so the answer does not depend
            // on the hub itself being on screen.
            if (w->objectName().startsWith(QLatin1StringView("hubCard_")) && w->isVisibleTo(hub))
                tiles.append(w);
        }
        // Cards with the same y form a row: (0, 0), (200, 0) and (0, 120) come out in just that
        // order, whatever order the children were created in.
        std::sort(tiles.begin(), tiles.end(),
                  [](QWidget *a, QWidget *b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
        QStringList routes;
        // "hubCard_" has 8 characters, so "hubCard_/sales" gives "/sales".
        for (QWidget *w : tiles)
            routes.append(w->objectName().mid(8));
        return routes;
    }
    // The label must exist, as the found pointer is used unchecked. Direction marks are stripped
    // so that expected texts can be written plainly.
    static QString text(HomeScreen *hub, const char *name)
    {
        return test::withoutBidiMarks(hub->findChild<QLabel *>(QLatin1StringView(name))->text());
    }
    static bool shown(HomeScreen *hub, const char *name)
    {
        return hub->findChild<QWidget *>(QLatin1StringView(name))->isVisibleTo(hub);
    }
    void refresh(const QJsonObject &modules)
    {
        // Changing the modules in the back office is not enough: the hub learns of them when the
        // controller refreshes.
        office.setModules(modules);
        await(pos->refresh());
    }

    // Members are destroyed in reverse order, so the login state goes before the service it refers
    // to.
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    // Not owned. A test that sets it must keep the controller alive for as long as the hub is.
    LocaleController *locale = nullptr;
    QLabel *sellingScreen = nullptr;
    std::unique_ptr<PageStack> stack;
};

// Key events that carry their text, so Arabic letters type as a keyboard would send them.
void typeText(QWidget *field, const QString &text)
{
    // One press and one release for each UTF-16 unit. sendEvent delivers at once, so the field
    // holds the whole text on return.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

// What a cashier sees with no module on, in grid order; cards that need a module are added to the
// end of this list.
const QStringList kCashierBackOffice{"/products", "/categories", "/inventory", "/warehouses",
                                     "/sales",    "/returns",    "/customers"};

TEST_F(HomeScreenTest, CashierSeesTheirModulesAndTheFiguresOnceLoaded)
{
    test::LanguageScope english(QStringLiteral("en"));
    signIn();
    HomeScreen *hub = openHub();

    // Before the first refresh: no modules, no figures.
    EXPECT_EQ(shownRoutes(hub), kCashierBackOffice);
    EXPECT_EQ(text(hub, "hubFig_totalProducts"), QStringLiteral("0"));
    EXPECT_EQ(text(hub, "hubFig_salesTotal"), QStringLiteral("0.00 ر.س"));
    EXPECT_TRUE(shown(hub, "hubPos"));
    EXPECT_TRUE(shown(hub, "hubProducts"));
    EXPECT_TRUE(text(hub, "hubWelcome").startsWith(QLatin1StringView("Welcome, ")));
    EXPECT_TRUE(text(hub, "hubWelcome").endsWith(QStringLiteral(" 👋")));
    // A signed-in cashier must not be greeted by the name the hub falls back to when nobody is
    // signed in.
    EXPECT_FALSE(text(hub, "hubWelcome").contains(QLatin1StringView("System Admin")));

    // Every module on: a cashier still gets only the three ERP cards of their role.
    QJsonObject all;
    // Eight modules are on, yet only three cards join the seven above, because the role is tested
    // as well as the module.
    for (const char *key : {"accounting", "einvoicing", "crm", "hr", "operations", "industries", "delivery", "kds"})
        all.insert(QLatin1StringView(key), true);
    refresh(all);
    EXPECT_EQ(shownRoutes(hub), kCashierBackOffice + QStringList({"/einvoicing", "/crm", "/kds"}));
    // The expected figures are counted from the back office's own records, so a change to its
    // sample data does not break the test.
    const int products = int(office.collection(TestBackOffice::kProducts).size());
    EXPECT_EQ(text(hub, "hubFig_totalProducts"), QString::number(products));
    EXPECT_EQ(text(hub, "hubFig_totalWarehouses"),
              QString::number(office.collection(TestBackOffice::kWarehouses).size()));

    // Saves a picture of the hub to the path in this variable; without the variable nothing is
    // written.
    if (qEnvironmentVariableIsSet("TAMRIK_HUB_SCREENSHOT"))
        stack->grab().save(qEnvironmentVariable("TAMRIK_HUB_SCREENSHOT"));
    // A module set to false and one left out, such as kds, are both off: seven cards plus /crm
    // remain.
    refresh(QJsonObject{{"einvoicing", false}, {"crm", true}});
    EXPECT_EQ(shownRoutes(hub), kCashierBackOffice + QStringList({"/crm"}));
}

TEST_F(HomeScreenTest, SearchIsACaseSensitiveSubstringOfTheTitleInTheCurrentLanguage)
{
    signIn();
    struct Case {
        const char *language;
        QString search;
        QStringList routes;
    };
    // Case matters: "sales" misses the title "Sales", while "s" finds it through its last letter.
    // The last case shows that an English title is not searched while the hub is in Arabic.
    const QList<Case> cases{
        {"en", QStringLiteral("Sales"), {"/sales"}},
        {"en", QStringLiteral("sales"), {}},
        {"en", QStringLiteral("s"), {"/products", "/categories", "/warehouses", "/sales", "/returns", "/customers"}},
        {"ar", QStringLiteral("المبيعات"), {"/sales"}},
        {"ar", QStringLiteral("Sales"), {}},
    };
    for (const Case &c : cases) {
        test::LanguageScope language(QString::fromLatin1(c.language));
        // A new hub for each case starts with an empty search and builds its titles in that case's
        // language.
        HomeScreen *hub = openHub();
        auto *search = hub->findChild<QLineEdit *>(QStringLiteral("hubSearch"));
        search->setFocus();
        typeText(search, c.search);
        EXPECT_EQ(shownRoutes(hub), c.routes) << c.language << " " << c.search.toStdString();
        // The hint must show exactly when no card is left.
        EXPECT_EQ(shown(hub, "hubNoMatch"), c.routes.isEmpty());
        if (c.routes.isEmpty()) {
            EXPECT_EQ(text(hub, "hubNoMatch"), QString::fromLatin1(c.language) == QLatin1StringView("en")
                                                   ? QStringLiteral("No matching units")
                                                   : QStringLiteral("لا توجد وحدات مطابقة"));
        }
    }
}

TEST_F(HomeScreenTest, CardsAndButtonsOpenTheirPagesAndPointOfSaleGoesBack)
{
    test::LanguageScope english(QStringLiteral("en"));
    signIn();
    HomeScreen *hub = openHub();

    test::clickWidget(hub->findChild<QWidget *>(QStringLiteral("hubCard_/warehouses")));
    ASSERT_NE(qobject_cast<WarehousesScreen *>(stack->top()), nullptr);
    // Leaves by the page's own back button, which has to uncover the same hub and not a new one.
    test::clickWidget(stack->top()->findChild<QToolButton *>(QStringLiteral("pageBack")));
    EXPECT_EQ(stack->top(), hub);

    test::clickWidget(hub->findChild<QPushButton *>(QStringLiteral("hubProducts")));
    ASSERT_NE(qobject_cast<ProductsScreen *>(stack->top()), nullptr);
    stack->pop(stack->top());

    // Every back-office route opens its own page over the hub's scope.
    const QList<std::pair<QString, const QMetaObject *>> routes{{"/sales", &SalesScreen::staticMetaObject},
                                                                {"/returns", &ReturnsScreen::staticMetaObject},
                                                                {"/products", &ProductsScreen::staticMetaObject},
                                                                {"/categories", &CategoriesScreen::staticMetaObject},
                                                                {"/warehouses", &WarehousesScreen::staticMetaObject},
                                                                {"/inventory", &InventoryScreen::staticMetaObject},
                                                                {"/customers", &CustomersScreen::staticMetaObject},
                                                                {"/einvoicing", &EInvoicingScreen::staticMetaObject},
                                                                {"/kds", &KdsScreen::staticMetaObject}};
    for (const auto &[route, type] : routes) {
        // Calling _go reaches pages that could not be clicked here: no module is on, so the
        // /einvoicing and /kds cards are hidden.
        hub->_go(route, QString(), AppIcon::Box, Qt::blue);
        // Comparing meta-objects demands the exact class, where qobject_cast would also accept a
        // derived one.
        EXPECT_EQ(stack->top()->metaObject(), type) << route.toStdString();
        stack->pop(stack->top());
    }
    EXPECT_EQ(stack->top(), hub);

    ModulePendingScreen *page = nullptr;
    // A route without a page of its own opens the pending screen, which takes its title from the
    // card.
    hub->_go(QStringLiteral("/reports"), QStringLiteral("Reports"), AppIcon::Report, Qt::blue);
    page = qobject_cast<ModulePendingScreen *>(stack->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Reports"));
    stack->pop(page);

    test::clickWidget(hub->findChild<QPushButton *>(QStringLiteral("hubPos")));
    EXPECT_EQ(stack->top(), sellingScreen);
    // Depth 1 means the hub was taken off the stack and not merely covered by the selling screen.
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(HomeScreenTest, SigningOutLeavesTheSystemAdminWelcomeAndNoCards)
{
    test::LanguageScope arabic(QStringLiteral("ar"));
    signIn();
    refresh(QJsonObject{{"kds", true}});
    HomeScreen *hub = openHub();
    // Kept for comparison: signing out changes the welcome and the cards but must leave the
    // figures alone.
    const QString sales = text(hub, "hubFig_salesTotal");
    // The empty list expected after the logout proves something only if there were cards before
    // it.
    ASSERT_FALSE(shownRoutes(hub).isEmpty());

    // Nothing is awaited after this, so the hub has to follow the login state before the call
    // returns.
    auth->forceLogout();
    EXPECT_EQ(text(hub, "hubWelcome"), QStringLiteral("مرحباً، مدير النظام 👋"));
    EXPECT_TRUE(shownRoutes(hub).isEmpty());
    EXPECT_FALSE(shown(hub, "hubPos"));
    EXPECT_FALSE(shown(hub, "hubProducts"));
    EXPECT_TRUE(shown(hub, "hubNoMatch"));
    EXPECT_EQ(text(hub, "hubNoMatch"), QStringLiteral("لا توجد وحدات مطابقة"));
    EXPECT_EQ(text(hub, "hubFig_salesTotal"), sales);
    EXPECT_EQ(text(hub, "hubFig_totalProducts"), QString::number(office.collection(TestBackOffice::kProducts).size()));
}

TEST_F(HomeScreenTest, FollowsTheLanguage)
{
    signIn();
    LocaleController language(prefs, QStringLiteral("ar"));
    // Set before openHub, which copies the pointer into the hub's scope.
    locale = &language;
    std::optional<test::LanguageScope> shown;
    // The optional lets one scope follow another: emplace ends the Arabic one before it starts the
    // English one.
    shown.emplace(QStringLiteral("ar"));
    HomeScreen *hub = openHub();
    EXPECT_EQ(text(hub, "pageTitle"), QStringLiteral("القائمة"));
    // This pointer is used again after the switch, so the card has to be given new text in place
    // and not be rebuilt.
    auto *card = hub->findChild<QWidget *>(QStringLiteral("hubCard_/products"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("hubCardTitle"))->text(), QStringLiteral("المنتجات"));

    // The root switches the window's texts first; the hub then redraws on the language's change.
    shown.emplace(QStringLiteral("en"));
    await(language.toggle());
    EXPECT_EQ(text(hub, "pageTitle"), QStringLiteral("Menu"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("hubCardTitle"))->text(), QStringLiteral("Products"));
    EXPECT_EQ(text(hub, "hubFigLabel_lowStockCount"), QStringLiteral("Low-stock products"));
    // The hub points to the local locale controller, so it is destroyed here, before that
    // controller goes out of scope.
    stack.reset();
}

TEST(HomeCardsTest, RoleTestUsesThePermissionElseTheRoleList)
{
    // Looks through both lists and returns a copy. An unknown route throws, so a misspelt case
    // fails with its route as the message.
    const auto card = [](const char *route) {
        for (const QList<HomeCard> *list : {&homeNavCards(), &homeErpCards()}) {
            for (const HomeCard &c : *list) {
                if (c.route == QLatin1StringView(route))
                    return c;
            }
        }
        throw std::logic_error(route);
    };
    EXPECT_EQ(homeNavCards().size(), 18);
    EXPECT_EQ(homeErpCards().size(), 8);
    struct Case {
        const char *route;
        std::optional<QString> role;
        bool allowed;
    };
    // No role means no card. Roles do not imply one another: super_admin is refused /hr, which
    // hr_officer may open. They are compared with case, so "Admin" is not "admin".
    const QList<Case> cases{
        {"/products", QStringLiteral("cashier"), true},  {"/products", std::nullopt, false},
        {"/settings", QStringLiteral("cashier"), false}, {"/settings", QStringLiteral("admin"), true},
        {"/hr", QStringLiteral("super_admin"), false},   {"/hr", QStringLiteral("hr_officer"), true},
        {"/kds", QStringLiteral("cashier"), true},       {"/kds", std::nullopt, false},
        {"/delivery", QStringLiteral("cashier"), false}, {"/delivery", QStringLiteral("sales_staff"), true},
        {"/accounting", QStringLiteral("admin"), true},  {"/accounting", QStringLiteral("Admin"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeScreen::_roleAllows(card(c.route), c.role), c.allowed)
            << c.route << " " << c.role.value_or("-").toStdString();

    // Before the first refresh the modules map is empty: no ERP card and no CEO dashboard, even for an admin.
    const QList<HomeCard> adminCards = HomeScreen::shownCards(QStringLiteral("admin"), {}, {}, true);
    // Of the 18 navigation cards only the CEO dashboard drops out, which leaves 17; none of the 8
    // ERP cards is added.
    EXPECT_EQ(adminCards.size(), 17);
    for (const HomeCard &c : adminCards)
        EXPECT_NE(c.route, QStringLiteral("/ceo-dashboard"));
}

} // namespace
} // namespace tamrik
