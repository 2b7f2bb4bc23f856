// The customer display's settings page with the real controller, window manager, display window and
// preferences store; the monitors and the picked files are scripted.
#include "screens/display/customer_display_settings_screen.h"

#include "components/app_toast.h"
#include "components/page_stack.h"
#include "core/detached_task.h"
#include "core/preferences.h"
#include "customer_display/customer_display_controller.h"
#include "customer_display/customer_display_view.h"
#include "customer_display/customer_display_window_manager.h"
#include "screens/display/display_image_files.h"
#include "screens/display/promo_editor_dialog.h"

#include "support/accessibility.h"
#include "support/async.h"
#include "support/contrast.h"
#include "support/display_window_starter.h"
#include "support/log_capture.h"
#include "support/process_preferences_scope.h"
#include "support/scroll_bar_place.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tamrik {
namespace {

using test::await;
using test::waitUntil;

// Both calls read the two public fields when they run, so a test can change the monitors or set
// fail between two pages and the next question gets the new answer. The throw sits inside a
// coroutine body, so it is stored in the task and comes out where the caller awaits it.
class ScriptedDisplays : public DisplayService
{
public:
    QList<DisplayInfo> list;
    bool fail = false;
    QCoro::Task<QList<DisplayInfo>> displays() override
    {
        if (fail)
            throw DisplayServiceError("no displays");
        const QList<DisplayInfo> copy = list;
        co_return copy;
    }
    QCoro::Task<DisplayInfo> primaryDisplay() override
    {
        // An empty list is an error here, because there is no first monitor to hand out, while
        // displays() answers an empty list without throwing.
        if (fail || list.isEmpty())
            throw DisplayServiceError("no displays");
        const DisplayInfo first = list.first();
        co_return first;
    }
};

// Builds a monitor on a single row of screens: x is its left edge and the top is 0. The one at x =
// 0 counts as primary, so monitor("B", 1920, ...) is a second screen that starts where a 1920 wide
// first one ends.
DisplayInfo monitor(const char *id, int x, QSize size)
{
    DisplayInfo d;
    d.id = QString::fromLatin1(id);
    d.size = size;
    d.visiblePosition = QPoint(x, 0);
    d.visibleSize = size;
    d.scaleFactor = 1.0;
    d.primary = x == 0;
    return d;
}

// Stands in for the file dialog. An empty next is a cancelled pick, and pick() leaves next as it
// is, so the same file comes back on each later pick until the test replaces it.
class ScriptedPicker : public ImagePicker
{
public:
    std::optional<PickedImage> next;
    QCoro::Task<std::optional<PickedImage>> pick(QWidget *) override
    {
        const std::optional<PickedImage> file = next;
        co_return file;
    }
};

// Encodes a 16×9 picture of one colour in memory. Tests call it twice with the same colour and
// compare the strings, so the result must depend on nothing but the colour.
QString pngUri(QColor colour)
{
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The window manager is a process-wide instance that is handed the addresses of this fixture's two
// services. The constructor sets them before a page exists and the destructor takes them back, so
// the manager is not left pointing into a destroyed fixture.
class DisplaySettingsScreenTest : public ::testing::Test
{
protected:
    const test::ProcessPreferencesScope savedPreferences; // a save lands in the process-wide file
    DisplaySettingsScreenTest() : windows(test::displayWindowStarter()), display(CustomerDisplaySettings{})
    {
        // The durations are shared by the whole process, so the destructor assigns {} to keep them
        // from reaching other tests.
        toastDurations() = {1, 100000};
        displays.list = {monitor("A", 0, {1920, 1080}), monitor("B", 1920, {1920, 1080})};
        CustomerDisplayWindowManager::instance().setServices(&windows, &displays);
    }
    ~DisplaySettingsScreenTest() override
    {
        // The order matters. The window closes while the manager still has its services, then the
        // pointers are cleared, then the pages go while the controller they use is alive. The
        // short spin lets deferred deletions run before the members themselves are destroyed.
        await(CustomerDisplayWindowManager::instance().close());
        CustomerDisplayWindowManager::instance().setServices(nullptr, nullptr);
        stack.reset();
        test::spinFor(20);
        toastDurations() = {};
    }

    // Can be called again within a test: the new stack replaces the old one, and a page pointer
    // kept from before is stale. The label is the bottom page, so depth() is 2 while the settings
    // show and 1 once they have closed. Without an argument the controller goes back to default
    // settings, dropping edits from an earlier page.
    CustomerDisplaySettingsScreen *openPage(CustomerDisplaySettings settings = {})
    {
        // The settings go to the controller before the page is built, so the page opens already
        // showing them.
        display.updateSettings(settings);
        auto *root = new QLabel(QStringLiteral("selling"));
        stack = std::make_unique<PageStack>(root);
        stack->resize(900, 800);
        page = new CustomerDisplaySettingsScreen(PosScope{nullptr, nullptr, &display, nullptr, nullptr}, picker);
        stack->push(page);
        stack->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(stack.get()));
        test::spinFor(10); // the display list arrives
        return page;
    }
    // Searches the whole stack by object name and gives null when nothing matches. The default
    // type suits plain sections, of which only the visibility is checked.
    template <typename T = QWidget> T *find(const char *name) const
    {
        return stack->findChild<T *>(QLatin1StringView(name));
    }
    void click(const char *name)
    {
        auto *button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // QAbstractButton::click() also works on a hidden button, so without this check a test
        // could press something the user cannot see. A failed assertion leaves only this helper,
        // and the calling test runs on.
        ASSERT_TRUE(button->isVisible()) << name;
        button->click();
    }
    // Collects the texts of the toasts that still exist, earlier ones included. Tests with several
    // messages therefore ask whether the list contains a text instead of comparing the whole list.
    QStringList toasts() const
    {
        QStringList out;
        for (QWidget *toast : stack->findChildren<QWidget *>(QStringLiteral("appToast")))
            if (auto *label = toast->findChild<QLabel *>(QStringLiteral("appToastText")))
                out.append(label->text());
        return out;
    }
    // The editor now shown (a closed one may linger until its deletion).
    PromoEditorDialog *editor() const
    {
        for (PromoEditorDialog *d : stack->findChildren<PromoEditorDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    bool windowOpen() const { return CustomerDisplayWindowManager::instance().isOpen(); }

    WidgetWindowService windows;
    ScriptedDisplays displays;
    CustomerDisplayController display;
    std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
    std::unique_ptr<PageStack> stack;
    // Belongs to the stack. A successful save closes the page, so after that the pointer must not
    // be used until openPage() sets it again.
    CustomerDisplaySettingsScreen *page = nullptr;
};

// Follows one set of edits through three places: the controller's settings, the snapshot drawn for
// the customer, and the stored preferences. The first two must change with each edit, before
// anything is saved.
TEST_F(DisplaySettingsScreenTest, EveryEditReachesTheControllerAndSaveStoresTheTrimmedTexts)
{
    openPage();
    find<QLineEdit>("displayWelcome")->setText(QStringLiteral("  مرحباً بكم  "));
    EXPECT_EQ(display.settings().welcomeMessage, QStringLiteral("مرحباً بكم"));
    EXPECT_EQ(display.snapshot().welcomeMessage, QStringLiteral("مرحباً بكم"));
    find<QLineEdit>("displayWelcome")->clear();
    EXPECT_EQ(display.snapshot().welcomeMessage, QString()); // shown empty at once
    find<QLineEdit>("displayPromo")->setText(QStringLiteral(" قهوة اليوم "));
    click("swatchff2563eb");
    click("theme1"); // dark
    click("shape1"); // rounded
    find<QCheckBox>("displayShowTax")->click();
    EXPECT_EQ(display.settings().accentColorValue, 0xFF2563EB);
    EXPECT_EQ(display.settings().theme, DisplayTheme::dark);
    EXPECT_EQ(display.settings().logoShape, LogoShape::rounded);
    EXPECT_FALSE(display.settings().showTax);
    EXPECT_EQ(display.settings().promoText, QStringLiteral("قهوة اليوم"));
    // The chosen swatch again changes nothing.
    click("swatchff2563eb");
    EXPECT_EQ(display.settings().accentColorValue, 0xFF2563EB);
    // A second click on a checkable button could switch it off, so the check mark is tested as
    // well as the colour value.
    EXPECT_TRUE(find<QAbstractButton>("swatchff2563eb")->isChecked());

    await(page->_save());
    const CustomerDisplaySettings stored = await(CustomerDisplaySettings::load());
    // The welcome field was empty at the time of saving, yet a greeting is stored. Empty text
    // shows as empty while editing, but a save ends with the default greeting, and the controller
    // must hold the same value as the store.
    EXPECT_EQ(stored.welcomeMessage, QStringLiteral("أهلاً وسهلاً"));
    EXPECT_EQ(stored.promoText, QStringLiteral("قهوة اليوم"));
    EXPECT_EQ(stored.theme, DisplayTheme::dark);
    EXPECT_EQ(display.settings(), stored);
    EXPECT_TRUE(toasts().contains(QStringLiteral("تم حفظ إعدادات شاشة العميل")));
    EXPECT_EQ(stack->depth(), 1); // the page closed
    EXPECT_FALSE(windowOpen());   // saving never opens the display
}

// The chosen theme and logo shape stand out from the other segments: filled in the brand colour, and
// announced as checked.
TEST_F(DisplaySettingsScreenTest, TheChosenSegmentIsFilledAndAnnouncedAsChecked)
{
    const test::ThemeScope theme;
    CustomerDisplaySettings settings;
    settings.theme = DisplayTheme::dark;
    settings.logoShape = LogoShape::rounded;
    openPage(settings);
    // Checks all five segments, so a choice that stays lit after another is picked also fails. The
    // commonest colour of the grabbed button is its fill, since the label covers fewer pixels. A
    // contrast ratio of 1 means equal luminance: below 1.1 counts as the brand colour, above 2.0
    // as clearly different.
    const auto expectChosen = [&](const QStringList &chosen, const char *when) {
        for (const char *name : {"theme0", "theme1", "theme2", "shape0", "shape1"}) {
            auto *button = find<QPushButton>(name);
            ASSERT_TRUE(button) << name;
            const bool on = chosen.contains(QLatin1StringView(name));
            const QColor fill = test::commonestColour(test::grabInPlace(button));
            if (on)
                EXPECT_LT(test::contrastRatio(fill, AppTheme::kPrimary), 1.1) << when << " " << name;
            else
                EXPECT_GT(test::contrastRatio(fill, AppTheme::kPrimary), 2.0) << when << " " << name;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(iface) << name;
            EXPECT_TRUE(iface->state().checkable) << name;
            EXPECT_EQ(bool(iface->state().checked), on) << when << " " << name;
        }
    };
    expectChosen({QStringLiteral("theme1"), QStringLiteral("shape1")}, "opened");
    click("theme2");
    click("shape0");
    expectChosen({QStringLiteral("theme2"), QStringLiteral("shape0")}, "changed");
}

TEST_F(DisplaySettingsScreenTest, ASaveThatFailsIsReportedAndThePageKeepsItsEdits)
{
    // A folder where the preferences file goes: its rewrite cannot land.
    const QString path = Preferences::instance().filePath();
    QFile file(path);
    // Kept so that the guard can put the file back. It stays empty when there was no file, and
    // then none is written.
    const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    // A guard, because a failed assertion returns early from the test. The folder has to go before
    // a file can be opened under the same path, and the reload makes the shared instance match the
    // disk again.
    const auto restore = qScopeGuard([&] {
        QDir(path).removeRecursively();
        if (!stored.isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(stored);
        file.close();
        Preferences::instance().reload();
    });

    openPage();
    find<QLineEdit>("displayWelcome")->setText(QStringLiteral("مرحباً"));
    test::LogCapture log;
    // The save goes through the button instead of an awaited _save(), so the failure takes the
    // path of an unhandled error: one log line and one toast. It finishes later, hence the wait.
    click("displaySave");
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("could not write the customer display settings")});
    EXPECT_EQ(log.lines().filter(QRegularExpression(QStringLiteral("^\\[uncaught\\] "))).size(), 1);
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(find<QLineEdit>("displayWelcome")->text(), QStringLiteral("مرحباً"));
}

TEST_F(DisplaySettingsScreenTest, TheMonitorChoiceShowsOnlyWithSeveralDisplaysAndKeepsAnIndexOutOfRange)
{
    CustomerDisplaySettings settings;
    // Two monitors have the indexes 0 and 1, so 3 points at none. The list has three entries,
    // automatic plus the two monitors, and shows automatic. Saving without touching it must still
    // store 3, not the index of the entry shown.
    settings.displayIndex = 3;
    openPage(settings);
    ASSERT_TRUE(waitUntil([&] { return find("displayMonitorSection")->isVisible(); }));
    auto *combo = find<QComboBox>("displayMonitor");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("تلقائي (الشاشة الثانية)"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("شاشة 2 — 1920×1080"));
    await(page->_save());
    EXPECT_EQ(await(CustomerDisplaySettings::load()).displayIndex, 3);

    // One monitor and a failing service end alike: there is nothing to choose from, so the section
    // stays hidden and the page still opens.
    for (const bool fail : {false, true}) {
        displays.list = {monitor("A", 0, {1920, 1080})};
        displays.fail = fail;
        openPage();
        EXPECT_FALSE(find("displayMonitorSection")->isVisible()) << fail;
    }
}

TEST_F(DisplaySettingsScreenTest, OpenCloseAndTheSaveRulesForAnOpenWindow)
{
    openPage();
    await(page->_openOnSecondScreen());
    ASSERT_TRUE(windowOpen()); // also with the display switched off
    EXPECT_TRUE(toasts().contains(QStringLiteral("فُتحت شاشة العميل على الشاشة الثانية")));
    // Remembered because an open window alone cannot show that the save reopened it; only a
    // different id does.
    const qint64 first = *CustomerDisplayWindowManager::instance().windowId();

    // Switched on and open: closed and opened again.
    find<QCheckBox>("displayEnabled")->click();
    await(page->_save());
    ASSERT_TRUE(windowOpen());
    EXPECT_NE(*CustomerDisplayWindowManager::instance().windowId(), first);

    // Switched off: saving closes it.
    CustomerDisplaySettings off = display.settings();
    off.enabled = false;
    openPage(off);
    await(page->_save());
    EXPECT_FALSE(windowOpen());

    openPage();
    await(page->_closeWindow()); // the toast shows even with no window open
    EXPECT_TRUE(toasts().contains(QStringLiteral("أُغلقت شاشة العميل")));
    // The second monitor goes away after the page has opened, so opening must ask for the current
    // monitors and not rely on the list the page got at the start.
    displays.list = {monitor("A", 0, {1920, 1080})};
    await(page->_openOnSecondScreen());
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(toasts().contains(QStringLiteral("لم يتم العثور على شاشة ثانية متصلة")));
}

TEST_F(DisplaySettingsScreenTest, ThePreviewFollowsEveryChangeUntilItCloses)
{
    openPage();
    click("theme1");
    click("displayPreview");
    auto *preview = find("CustomerDisplayPreviewScreen");
    ASSERT_NE(preview, nullptr);
    auto *view = preview->findChild<CustomerDisplayView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->snapshot().theme, DisplayTheme::dark); // unsaved, still shown
    CartState cart;
    // The preview listens to the same controller as the real display, so a cart bound here reaches
    // it without a second window. One added item turns the snapshot into an order of one line.
    display.bind(&cart, std::nullopt);
    cart.addManual(QStringLiteral("شاي"), 5);
    EXPECT_EQ(view->snapshot().lines.size(), 1);
    EXPECT_EQ(view->snapshot().phase, DisplayPhase::order);

    click("previewClose");
    // Waits until the preview is really deleted. The next change to the cart would then reach a
    // dead view if a connection had outlived it.
    ASSERT_TRUE(waitUntil([&] { return find("CustomerDisplayPreviewScreen") == nullptr; }));
    cart.addManual(QStringLiteral("قهوة"), 7); // nothing left listening
    // The cart is local and dies before the controller, so it is unbound first.
    display.bind(nullptr, std::nullopt);
}

TEST_F(DisplaySettingsScreenTest, ThePreviewsCloseButtonIsNamedAndCoversNothingTheDisplayShows)
{
    openPage();
    click("displayPreview");
    QWidget *preview = find("CustomerDisplayPreviewScreen");
    ASSERT_NE(preview, nullptr);
    CartState cart;
    display.bind(&cart, std::nullopt);
    cart.addManual(QStringLiteral("شاي"), 5);
    QApplication::processEvents();
    auto *close = preview->findChild<QWidget *>(QStringLiteral("previewClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(test::accessibleName(close), QStringLiteral("إغلاق المعاينة"));
    auto *view = preview->findChild<CustomerDisplayView *>();
    ASSERT_NE(view, nullptr);
    // This rectangle is relative to the button's parent, while the pieces are mapped to the
    // preview. The two can be compared as long as the button is a direct child of the preview.
    const QRect closeRect = close->geometry();
    // Every drawn piece of the display, the item count of the order first of all.
    const QList<QWidget *> pieces = view->findChildren<QWidget *>();
    // Makes sure the order is on screen; a view with no visible pieces would pass the loop below
    // without testing anything.
    ASSERT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](QWidget *w) {
        return w->objectName() == QLatin1String("orderCount") && w->isVisible();
    }));
    for (QWidget *piece : pieces) {
        if (!piece->isVisible() || piece->findChildren<QWidget *>().size() > 0)
            continue; // the containers span the whole view; their leaves are what shows
        const QRect shownAt(piece->mapTo(preview, QPoint(0, 0)), piece->size());
        EXPECT_FALSE(shownAt.intersects(closeRect)) << piece->objectName().toStdString();
    }
    click("previewClose");
    display.bind(nullptr, std::nullopt);
}

TEST_F(DisplaySettingsScreenTest, ThePageShowsItsBarOnTheLeftOnlyWhenItScrolls)
{
    // Far taller than the page, then far shorter; the page reads right to left in either language.
    for (const int height : {3000, 400}) {
        SCOPED_TRACE(height);
        openPage();
        stack->resize(900, height);
        QApplication::processEvents();
        auto *scroll = find<QScrollArea>("displaySettingsScroll");
        ASSERT_NE(scroll, nullptr);
        // At 3000 pixels everything fits and there is no bar; at 400 the page scrolls and the bar
        // stands on the left.
        EXPECT_EQ(test::verticalBarPlace(scroll), height == 400 ? QStringLiteral("left") : QStringLiteral("none"));
    }
}

TEST_F(DisplaySettingsScreenTest, LogoAndSlidesComeFromPickedFilesAndCancelChangesNothing)
{
    openPage();
    EXPECT_EQ(find<QPushButton>("displayLogoPick")->text(), QStringLiteral("رفع شعار"));
    EXPECT_TRUE(find("displayLogoNote")->isVisible());
    await(page->_pickLogo()); // cancelled
    EXPECT_EQ(display.settings().logoDataUri, QString());

    // The bytes are no picture, so they are stored unchanged, with the type taken from the ending
    // of the name whatever its case.
    picker->next = PickedImage{QStringLiteral("logo.WEBP"), QByteArray("not decodable")};
    await(page->_pickLogo());
    EXPECT_EQ(display.settings().logoDataUri,
              QStringLiteral("data:image/webp;base64,") + QString::fromLatin1(QByteArray("not decodable").toBase64()));
    EXPECT_EQ(find<QPushButton>("displayLogoPick")->text(), QStringLiteral("تغيير الشعار"));
    EXPECT_FALSE(find("displayLogoNote")->isVisible());
    click("displayLogoRemove");
    EXPECT_EQ(display.settings().logoDataUri, QString());

    // A new slide through the editor.
    bool done = false;
    // The editor stays open until a button is pressed, so awaiting it here would block the test
    // before it could press one. The coroutine runs detached up to the open editor, and done tells
    // when the result has been applied.
    startDetached([&]() -> QCoro::Task<void> {
        co_await page->_editPromo(std::nullopt);
        done = true;
    });
    ASSERT_NE(editor(), nullptr);
    editor()->titleField()->setText(QStringLiteral("  منتج جديد "));
    editor()->setImage(pngUri(Qt::green));
    editor()->findChild<QPushButton *>(QStringLiteral("promoSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(display.settings().promos.size(), 1);
    EXPECT_EQ(display.settings().promos[0].title, QStringLiteral("منتج جديد"));
    EXPECT_EQ(display.settings().promos[0].image, pngUri(Qt::green));

    // Saved empty, or cancelled: the slide stays.
    for (const char *button : {"promoSave", "promoCancel"}) {
        done = false;
        startDetached([&]() -> QCoro::Task<void> {
            // Index 0 edits the existing slide, where std::nullopt above added a new one.
            co_await page->_editPromo(0);
            done = true;
        });
        ASSERT_NE(editor(), nullptr);
        editor()->titleField()->clear();
        editor()->setImage(QString());
        editor()->findChild<QPushButton *>(QLatin1StringView(button))->click();
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_EQ(display.settings().promos.size(), 1) << button;
        test::spinFor(5);
    }
    click("promoDelete");
    EXPECT_TRUE(display.settings().promos.isEmpty());
    EXPECT_TRUE(find("displayAddPromo")->isVisible());
}

} // namespace
} // namespace tamrik
