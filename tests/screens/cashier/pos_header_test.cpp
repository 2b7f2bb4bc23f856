// The selling screen's header holds still under the cashier's hand: opening a ticket or a shift moves none
// of its controls, and its shift button stands as tall as the buttons beside it.
#include "screens/cashier/pos_header.h"

#include "components/language_switch.h"
#include "core/preferences.h"
#include "state/locale_controller.h"
#include "support/application_direction.h"
#include "support/contrast.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QCursor>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace tamrik::test;

namespace {

const char *const kIconButtons[] = {
    "menuButton", "shiftsButton", "salesButton", "printerSettingsButton", "customerDisplayButton", "logoutButton"};

class PosHeaderTest : public ::testing::TestWithParam<const char *>
{
protected:
    LanguageScope language{QString::fromLatin1(GetParam())};
    ApplicationDirectionScope direction{QByteArrayView(GetParam()) == "ar" ? Qt::RightToLeft : Qt::LeftToRight};
    QWidget window;
    PosHeader *header = nullptr;

    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        header = new PosHeader(nullptr, &window);
        column->addWidget(header);
        column->addStretch(1);
        window.resize(1280, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void show(PosHeaderState state)
    {
        header->setState(state);
        QApplication::processEvents();
    }
    template <typename T = QWidget> T *named(const char *name) { return header->findChild<T *>(QLatin1String(name)); }
    // Where each control stands in the window.
    QList<QRect> places()
    {
        QList<QRect> out;
        for (const char *name : kIconButtons) {
            QWidget *w = named(name);
            out.append(QRect(w->mapTo(&window, QPoint()), w->size()));
        }
        return out;
    }
};

TEST_P(PosHeaderTest, TheShiftButtonIsAsTallAsTheIconButtons)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        show({.shiftOpen = open});
        const int shift = named<QPushButton>("shiftButton")->height();
        for (const char *name : kIconButtons)
            EXPECT_GE(shift, named(name)->height()) << name;
    }
}

TEST_P(PosHeaderTest, ASecondTicketMovesNothing)
{
    show({.ticketCount = 1});
    const int height = header->height();
    const QList<QRect> before = places();
    show({.ticketCount = 2, .currentIndex = 1});
    EXPECT_EQ(header->height(), height);
    EXPECT_EQ(places(), before);
}

TEST_P(PosHeaderTest, OpeningOrClosingTheShiftMovesNothing)
{
    show({.shiftOpen = false});
    const QList<QRect> closed = places();
    const QRect shiftClosed = named("shiftButton")->geometry();
    show({.ticketCount = 2, .shiftOpen = true});
    keepForReview(&window, QStringLiteral("pos_header_") + QLatin1String(GetParam()));
    show({.shiftOpen = true});
    EXPECT_EQ(places(), closed);
    EXPECT_EQ(named("shiftButton")->geometry(), shiftClosed);
}

// The language icon shows its grey fill only while the pointer is on it. Choosing a language turns the
// header round under a pointer that stays still, with no leave event (as on Windows once the menu has held the
// pointer): the icon, now on the other side, stands plain.
TEST_P(PosHeaderTest, TheLanguageIconDropsItsHoverFillWhenItMovesFromUnderThePointer)
{
    const ThemeScope theme;
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
    LocaleController locale(prefs, QString::fromLatin1(GetParam()));
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->addWidget(new PosHeader(&locale, &page));
    column->addStretch(1);
    page.resize(1280, 720);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto *icon = page.findChild<LanguageToggleButton *>();
    ASSERT_NE(icon, nullptr);
    const auto fill = [&] { return commonestColour(grabInPlace(icon)).name().toStdString(); };
    const std::string plain = fill();
    const QPoint onIcon = icon->mapTo(&page, icon->rect().center());
    QCursor::setPos(page.mapToGlobal(onIcon));
    QTest::mouseMove(page.windowHandle(), onIcon);
    ASSERT_TRUE(waitUntil([&] { return fill() != plain; }, kSlowMachineMs)) << "no hover fill to begin with";

    const bool arabic = QByteArrayView(GetParam()) == "ar";
    QGuiApplication::setLayoutDirection(arabic ? Qt::LeftToRight : Qt::RightToLeft);
    ASSERT_TRUE(waitUntil([&] { return icon->mapTo(&page, icon->rect().center()) != onIcon; }, kSlowMachineMs));
    spinFor(20);
    keepForReview(&page, QStringLiteral("header-language-icon-moved-") + QLatin1String(GetParam()));
    EXPECT_EQ(fill(), plain) << "the grey fill stayed";
}

INSTANTIATE_TEST_SUITE_P(Languages, PosHeaderTest, ::testing::Values("en", "ar"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
