/*
 * Pushes a pending-module page onto a page stack in a shown window, compares its title and note
 * labels with the expected texts, then clicks the page's own back button and expects the opener on
 * top again.
 */
#include "components/page_stack.h"
#include "screens/cashier/module_pending_screen.h"

#include "support/ui_helpers.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tamrik;

TEST(ModulePendingScreenTest, ShowsItsTitleAndNoteAndGoesBackToItsOpener)
{
    auto *opener = new QLabel(QStringLiteral("hub"));
    PageStack stack(opener);
    stack.resize(800, 600);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));

    auto *page = new ModulePendingScreen(QStringLiteral("Reports"), AppIcon::Report, QColor(0xFF2563EB));
    stack.push(page);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Reports"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("modulePendingTitle"))->text(), QStringLiteral("Reports"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("modulePendingNote"))->text(),
              ModulePendingScreen::noteText(false)); // Arabic while no language is set

    test::clickWidget(page->findChild<QToolButton *>(QStringLiteral("pageBack")));
    // Compared by address: the same label the stack was built on has to be back on top.
    EXPECT_EQ(stack.top(), opener);
}
