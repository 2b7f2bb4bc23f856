// Every page of the program in both languages, as a tap and the keyboard meet it: each shown, enabled control
// of a page is the widget the window finds under the centre of its visible part, so no label, panel or
// sibling laid over it takes the press; and Tab stops only on controls in sight.
#include "screens/every_page_fixture.h"

#include "support/contrast.h"
#include "support/reachable_controls.h"

#include <QDir>

namespace tamrik::test {
namespace {

class EveryControlWithinReachTest : public EveryPageTest, public ::testing::WithParamInterface<const char *>
{
protected:
    const ThemeScope theme; // the program's sizes and paddings decide what overlaps

    // With TAMRIK_PAGE_PICTURES naming a folder, each page is saved there as the window shows it.
    void keepPicture(QWidget *page, int number) const
    {
        const QString folder = qEnvironmentVariable("TAMRIK_PAGE_PICTURES");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString name =
            page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : page->objectName();
        window->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                .arg(folder, QLatin1String(GetParam()))
                                .arg(number, 2, 10, QLatin1Char('0'))
                                .arg(name.section(QStringLiteral("::"), -1)));
    }
};

TEST_P(EveryControlWithinReachTest, NothingLiesOverAControl)
{
    int pages = 0;
    visitEveryPage(QString::fromLatin1(GetParam()), [&](QWidget *page) {
        keepPicture(page, ++pages);
        const QStringList covered = coveredControls(page);
        EXPECT_TRUE(covered.isEmpty()) << describe(page).toStdString() << ":\n  "
                                       << covered.join(QStringLiteral("\n  ")).toStdString();
    });
    EXPECT_GT(pages, int(homeRoutes().size()) + 10); // the walk reached every page
}

TEST_P(EveryControlWithinReachTest, TabStopsOnlyOnControlsInSight)
{
    visitEveryPage(QString::fromLatin1(GetParam()), [&](QWidget *page) {
        const QStringList unseen = unseenTabStops(window.get());
        EXPECT_TRUE(unseen.isEmpty()) << describe(page).toStdString() << ":\n  "
                                      << unseen.join(QStringLiteral("\n  ")).toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryControlWithinReachTest, ::testing::Values("ar", "en"));

} // namespace
} // namespace tamrik::test
