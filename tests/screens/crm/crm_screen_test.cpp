/*
 * Checks the customer-relations hub, the page of cards that leads to the four lists. A test first
 * calls openHub, which puts the hub on a page stack of a given width, then reads the cards'
 * geometry and labels or taps them and looks at what the stack has on top. It also covers a change
 * of language while the hub shows and the way in from the home screen.
 */
#include "screens/crm/crm_screen.h"

#include "components/page_stack.h"
#include "screens/cashier/home_screen.h"
#include "screens/crm/appointments_screen.h"
#include "screens/crm/crm_page_fixture.h"
#include "screens/crm/follow_ups_screen.h"
#include "screens/crm/leads_screen.h"
#include "screens/crm/memberships_screen.h"
#include "support/review_shot.h"

#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Both pointers stay null until openHub has run, so it must come before cards() and labels().
class CrmScreenTest : public CrmPageTest
{
protected:
    PageStack *stack = nullptr;
    CrmScreen *hub = nullptr;

    void openHub(int width)
    {
        window->resize(width, 700);
        host->setGeometry(0, 0, width, 700);
        stack = new PageStack(new QLabel(QStringLiteral("selling")), host);
        stack->setGeometry(host->rect());
        stack->show();
        hub = new CrmScreen(crmScope());
        stack->push(hub);
        // Delivers the pending layout requests now, so that positions and sizes can be read
        // without running the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Follows the order of the hub's own card list, not the order of the widgets; a card without a
    // widget gives a null entry.
    QList<QWidget *> cards()
    {
        QList<QWidget *> found;
        for (const CrmScreen::Card &card : CrmScreen::cards())
            found.append(hub->findChild<QWidget *>(QStringLiteral("crmCard_") + card.kind));
        return found;
    }
    // Reads the labels afresh at each call, so it can be compared before and after a change of
    // language.
    QStringList labels()
    {
        QStringList out;
        for (QWidget *card : cards())
            out.append(card->findChild<QLabel *>(QStringLiteral("crmCardLabel"))->text());
        return out;
    }
};

TEST_F(CrmScreenTest, FourCardsInTheirOrderForEveryRoleWrappingWhenNarrow)
{
    openHub(1600);
    EXPECT_EQ(labels(), (QStringList{"Follow-ups", "Appointments", "Memberships", "Leads"}));
    QList<QWidget *> shown = cards();
    for (QWidget *card : shown) {
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->height(), 130);
        EXPECT_EQ(card->y(), shown[0]->y()); // one row
        EXPECT_LE(card->width(), 360);
    }
    // With equal heights on the page, growing x shows that the cards run from left to right.
    EXPECT_LT(shown[0]->x(), shown[3]->x());

    // Signing out must not hide a card; the narrower width is tested in the same step.
    holdRole(std::nullopt);
    window->resize(520, 700);
    host->setGeometry(0, 0, 520, 700);
    stack->setGeometry(host->rect());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *card : shown) {
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->height(), 130);
    }
    EXPECT_GT(shown[3]->y(), shown[0]->y()); // wrapped
    // The third card starts the second row, so two fit side by side at 520: one card height of 130
    // and a gap of 16 put it 146 lower.
    EXPECT_EQ(shown[2]->y() - shown[0]->y(), 130 + 16);
}

TEST_F(CrmScreenTest, EachCardPushesItsListWithTheHubsScope)
{
    openHub(1100);
    // The page type is a template argument fixed at compile time, so each kind carries its own
    // check.
    const std::vector<std::pair<QString, std::function<bool(QWidget *)>>> expected = {
        {"followups", [](QWidget *w) { return qobject_cast<FollowUpsScreen *>(w) != nullptr; }},
        {"appointments", [](QWidget *w) { return qobject_cast<AppointmentsScreen *>(w) != nullptr; }},
        {"memberships", [](QWidget *w) { return qobject_cast<MembershipsScreen *>(w) != nullptr; }},
        {"leads", [](QWidget *w) { return qobject_cast<LeadsScreen *>(w) != nullptr; }}};
    for (const auto &[kind, isPage] : expected) {
        clickWidget(hub->findChild<QWidget *>(QStringLiteral("crmCard_") + kind));
        auto *page = qobject_cast<CrmListPage *>(stack->top());
        ASSERT_NE(page, nullptr) << kind.toStdString();
        EXPECT_TRUE(isPage(page)) << kind.toStdString();
        // The controller (it loads its list) and the sign-in (a cashier may create) came along.
        EXPECT_TRUE(page->canCreate());
        // The kind is copied into the lambda because a structured binding cannot be captured
        // directly before C++20. A count of exactly 1 also shows that opening the page loads its
        // list once.
        ASSERT_TRUE(waitUntil([&, kind = kind] { return listLoads(kind) == 1 && !page->loading(); }, kSlowMachineMs));
        // Going back uncovers the hub, which the next round needs in order to tap its card.
        clickWidget(page->findChild<QToolButton *>(QStringLiteral("pageBack")));
        EXPECT_EQ(stack->top(), hub);
    }
}

TEST_F(CrmScreenTest, FollowsTheLanguageAndOpensFromTheModuleHub)
{
    openHub(1100);
    EXPECT_EQ(hub->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("Customer relationship management"));
    keepForReview(hub, QStringLiteral("crm_hub_en"));
    useLanguage(QStringLiteral("ar"));
    // The event is sent straight to the hub and handled before sendEvent returns, so the same
    // widget must show the new texts at once.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(hub, &change);
    EXPECT_EQ(hub->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("إدارة علاقات العملاء"));
    EXPECT_EQ(labels(), (QStringList{"المتابعات", "المواعيد", "العضويات", "العملاء المحتملون"}));
    keepForReview(hub, QStringLiteral("crm_hub_ar"));

    auto *home = new HomeScreen(crmScope());
    stack->push(home);
    // The home screen lies on top of the first hub here, so finding a hub on top afterwards shows
    // that the route led to one.
    home->_go(QStringLiteral("/crm"), QStringLiteral("إدارة العملاء"), AppIcon::People, Qt::magenta);
    EXPECT_NE(qobject_cast<CrmScreen *>(stack->top()), nullptr);
}

} // namespace
