#include "components/focus_ring.h"

#include "support/contrast.h"
#include "support/focus_ring_look.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

QWidget *shownRing(QWidget *window)
{
    for (QWidget *ring : window->findChildren<QWidget *>(QStringLiteral("focusRing")))
        if (ring->isVisible())
            return ring;
    return nullptr;
}

} // namespace

// The ring goes round the control the keyboard reached, and nowhere else: not round a text field (its border
// shows the focus), not round a page that only holds the focus for its controls, not after a click.
TEST(FocusRing, RoundTheControlTheKeyboardReachedOnly)
{
    const test::ThemeScope theme;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *page = new QWidget(&window);
    auto *inner = new QVBoxLayout(page);
    auto *first = new QPushButton(QStringLiteral("First"), page);
    auto *second = new QPushButton(QStringLiteral("Second"), page);
    inner->addWidget(first);
    inner->addWidget(second);
    column->addWidget(field);
    column->addWidget(page);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(shownRing(&window), nullptr) << "a text field shows the focus with its border";

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    QWidget *ring = shownRing(&window);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->parentWidget(), page);
    EXPECT_EQ(ring->geometry(), first->geometry());
    EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(test::focusRingDrawnAt(page->grab().toImage(), first->geometry()));

    // It follows the control when the layout moves it.
    first->setMinimumHeight(first->height() + 20);
    QApplication::processEvents();
    EXPECT_EQ(shownRing(&window)->geometry(), first->geometry());

    page->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(shownRing(&window), nullptr) << "a page holding the focus is no control";

    test::clickWidget(second);
    ASSERT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(shownRing(&window), nullptr) << "a click needs no ring";
}
