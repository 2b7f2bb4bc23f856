// Pictures of every page the walk reaches, in both languages, and of the states a cashier meets on them: written
// to build/artifacts/screens/<state>-<ar|en>.png on each run for a person to look at. Each picture must be a
// drawn page of the size asked, with the widget of its state in sight.
#include "screens/every_page_fixture.h"

#include "components/receipt_view.h"
#include "components/records_grid.h"
#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/backoffice/kds_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/crm/crm_table_page.h"
#include "support/contrast.h"
#include "support/reachable_controls.h"
#include "support/window_keys.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>

namespace tamrik::test {
namespace {

// Below its title bar, a page drawn with its texts, icons and shades has hundreds of colours; a blank body a
// handful.
constexpr int kLeastColours = 64;
constexpr int kTitleBand = 56; // a page's title bar, the selling screen's header
constexpr QSize kSmallScreen{1280, 720};
constexpr QSize kLargeScreen{1920, 1080};

int distinctColours(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + rgb.width());
    }
    std::sort(pixels.begin(), pixels.end());
    return int(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
}

// Whether a cell of the list reads as wanted, without the marks that keep its pieces in order.
bool anyCell(const RecordsModel *rows, const std::function<bool(const QString &)> &reads)
{
    for (int r = 0; r < rows->rowCount(); ++r)
        for (int c = 0; c < rows->columnCount(); ++c)
            if (reads(withoutBidiMarks(rows->cell(r, c).text)))
                return true;
    return false;
}

// "CustomerDisplaySettingsScreen" -> "customer-display-settings".
QString stateOf(const QWidget *page)
{
    QString name = QString::fromLatin1(page->metaObject()->className()).section(QStringLiteral("::"), -1);
    if (name.endsWith(QStringLiteral("Screen")))
        name.chop(6);
    QString out;
    for (const QChar c : name) {
        if (c.isUpper() && !out.isEmpty())
            out += QLatin1Char('-');
        out += c.toLower();
    }
    return out;
}

class ScreenPicturesTest : public EveryPageTest, public ::testing::WithParamInterface<const char *>
{
protected:
    const ThemeScope theme; // the program's own look, as a cashier sees it
    const QString dir = QStringLiteral(TAMRIK_BUILD_DIR "/artifacts/screens");
    QSize asked = kSmallScreen;
    QStringList kept;
    QString walletInvoice; // the sale partly paid from the membership wallet

    QString language() const { return QString::fromLatin1(GetParam()); }
    QString said(const QString &english, const QString &arabic) const
    {
        return language() == QLatin1String("en") ? english : arabic;
    }

    // Saves the window as it shows now; shows is the widget the state is about.
    void keep(const QString &state, QWidget *shows)
    {
        SCOPED_TRACE(state.toStdString());
        settle();
        ASSERT_NE(shows, nullptr);
        ASSERT_FALSE(kept.contains(state)) << "two pictures of one name";
        EXPECT_TRUE(shows->isVisible());
        const QRect seen = visiblePart(shows, shows->rect());
        EXPECT_EQ(seen, QRect(shows->mapTo(window.get(), QPoint()), shows->size())) << "not wholly in sight";
        QWidget *hit = seen.isEmpty() ? nullptr : window->childAt(seen.center());
        EXPECT_TRUE(hit == shows || shows->isAncestorOf(hit)) << "covered by " << describe(hit).toStdString();
        EXPECT_EQ(window->size(), asked) << "the page does not fit the screen";
        const QImage picture = window->grab().toImage();
        const QRect body(0, kTitleBand, window->width(), window->height() - kTitleBand);
        EXPECT_GT(distinctColours(picture.copy(body)), kLeastColours) << "a blank page";
        if (!seen.isEmpty()) {
            EXPECT_GT(distinctColours(picture.copy(seen)), 2) << describe(shows).toStdString() << " is blank";
        }
        ASSERT_TRUE(picture.save(QStringLiteral("%1/%2-%3.png").arg(dir, state, language())));
        kept.append(state);
    }

    // The picture at the small screen, then another at the large one.
    void keepAtBothSizes(const QString &state, const std::function<QWidget *()> &shows)
    {
        keep(state, shows());
        resizeWindow(kLargeScreen);
        keep(state + QStringLiteral("-1080"), shows());
        resizeWindow(kSmallScreen);
    }

    void resizeWindow(QSize size)
    {
        asked = size;
        window->resize(size);
        settle();
    }

    template <typename T = QWidget> T *shownChild(QWidget *in, const QString &name)
    {
        T *w = in->findChild<T *>(name);
        EXPECT_TRUE(w && w->isVisible()) << name.toStdString();
        return w;
    }

    void tap(QWidget *in, const QString &name)
    {
        QWidget *w = shownChild(in, name);
        ASSERT_NE(w, nullptr);
        clickWidget(w);
        settle();
    }

    // A field emptied and typed into through the keyboard, as a cashier does.
    void retype(QWidget *in, const QString &field, const QString &text)
    {
        tap(in, field);
        QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
        typeIntoWindow(window.get(), text);
        settle();
    }

    QDialog *lastDialog() const
    {
        const QList<QDialog *> open = WindowOverlay::of(window.get())->openDialogs();
        return open.isEmpty() ? nullptr : open.constLast();
    }
    bool waitForDialog(const QString &name)
    {
        return waitUntil([&] { return lastDialog() && lastDialog()->objectName() == name; }, kSlowMachineMs);
    }

    // Two lines on the ticket: a drink the first customer's wallet covers and a meal it does not.
    void selling(QWidget *page)
    {
        screen->currentCart()->add(product(QStringLiteral("prd-003")));
        screen->currentCart()->add(product(QStringLiteral("prd-007")));
        settle();
        keepAtBothSizes(QStringLiteral("selling"), [&] { return shownChild(page, QStringLiteral("invoiceLines")); });
    }

    void checkout(QWidget *page)
    {
        retype(page, QStringLiteral("tableNumber"), QStringLiteral("7"));
        keepAtBothSizes(QStringLiteral("checkout-dine-in"),
                        [&] { return shownChild(page, QStringLiteral("tableNumber")); });

        tap(page, QStringLiteral("orderType_takeaway"));
        auto *table = shownChild<QLineEdit>(page, QStringLiteral("tableNumber"));
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->isEnabled());
        EXPECT_EQ(table->text(), QStringLiteral("7"));
        keep(QStringLiteral("checkout-takeaway"), table);
        tap(page, QStringLiteral("orderType_dine_in"));

        tap(page, QStringLiteral("method_credit"));
        EXPECT_FALSE(shownChild(page, QStringLiteral("issueButton"))->isEnabled());
        keepAtBothSizes(QStringLiteral("checkout-credit-no-customer"),
                        [&] { return shownChild(page, QStringLiteral("customerNeeded")); });
        tap(page, QStringLiteral("method_cash"));

        retype(page, QStringLiteral("discountField"), QStringLiteral("99999"));
        keepAtBothSizes(QStringLiteral("checkout-discount-cap"),
                        [&] { return shownChild(page, QStringLiteral("discountCapped")); });
        retype(page, QStringLiteral("discountField"), QStringLiteral("0"));

        payPartlyFromTheWallet(page);
    }

    // The first customer's wallet pays the drink; the sale is issued and its receipt shows the wallet's part.
    void payPartlyFromTheWallet(QWidget *page)
    {
        auto *customer = shownChild<QComboBox>(page, QStringLiteral("customerCombo"));
        ASSERT_NE(customer, nullptr);
        clickWidget(customer);
        ASSERT_TRUE(waitUntil([&] { return customer->view()->isVisible(); }, kSlowMachineMs));
        QTest::keyClick(customer->view()->window()->windowHandle(), Qt::Key_Down);
        QTest::keyClick(customer->view()->window()->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("sumRow_wallet"))->isVisible(); },
                              kSlowMachineMs));
        tap(page, QStringLiteral("issueButton"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("receiptDialog")));
        auto *receipt = qobject_cast<ReceiptDialog *>(lastDialog());
        ASSERT_NE(receipt, nullptr);
        walletInvoice = receipt->data().invoiceNumber;
        settleLoads();
        QWidget *wallet = shownChild(receipt, QStringLiteral("receiptWallet"));
        ASSERT_NE(wallet, nullptr);
        receipt->findChild<QScrollArea *>(QStringLiteral("receiptScroll"))->ensureWidgetVisible(wallet); // scrolled to
        keep(QStringLiteral("receipt-wallet"), wallet);
        tap(receipt, QStringLiteral("receiptCloseButton"));
        ASSERT_TRUE(waitUntil([&] { return !lastDialog(); }, kSlowMachineMs));
    }

    void login(QWidget *page)
    {
        keep(QStringLiteral("login"), shownChild(page, QStringLiteral("loginSubmit")));
        tap(page, QStringLiteral("loginSubmit"));
        auto *error = shownChild<QLabel>(page, QStringLiteral("loginIdentifierError"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), said(QStringLiteral("Required"), QStringLiteral("مطلوب")));
        keep(QStringLiteral("login-required"), error);
    }

    // The sales list, and the wallet's sale opened from it with nothing left to pay.
    void sales(SalesScreen *page)
    {
        auto *label = shownChild<QLabel>(page, QStringLiteral("salesStatusFilterLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(withoutBidiMarks(label->text()),
                  said(QStringLiteral("Filter by status"), QStringLiteral("تصفية حسب الحالة")));
        keep(QStringLiteral("sales-list"), label);
        ASSERT_FALSE(walletInvoice.isEmpty());
        RecordsTable *table = page->table();
        int row = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (withoutBidiMarks(table->model()->cell(r, 0).text) == walletInvoice)
                row = r;
        ASSERT_GE(row, 0) << "the wallet's sale is not listed";
        clickWidget(table->tableView()->viewport(),
                    table->tableView()->visualRect(table->model()->index(row, 0)).center());
        auto *details = qobject_cast<SaleDetailsScreen *>(stack->currentWidget());
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !details->loading(); }, kSlowMachineMs));
        settleLoads();
        EXPECT_EQ(details->findChild<QWidget *>(QStringLiteral("totalRemaining")), nullptr);
        keep(QStringLiteral("sale-details-wallet"), shownChild(details, QStringLiteral("totalPaid")));
        stack->pop(details);
        settle();
    }

    void shiftLog(ShiftsScreen *page)
    {
        const bool shortage = anyCell(page->grid()->records(),
                                      [](const QString &text) { return text.contains(QStringLiteral("-5.50 ر.س")); });
        EXPECT_TRUE(shortage) << "no shortage of 5.50 in the log";
        keep(QStringLiteral("shift-log"), page->grid());
    }

    // The follow-ups, and the date picker their form opens for the due date.
    void followUps(QWidget *page)
    {
        keep(stateOf(page), page);
        tap(page, QStringLiteral("fuAdd"));
        ASSERT_TRUE(waitUntil([&] { return lastDialog() != nullptr; }, kSlowMachineMs));
        QPointer<QDialog> form = lastDialog();
        tap(form, QStringLiteral("fuDue"));
        ASSERT_TRUE(waitForDialog(QStringLiteral("datePicker")));
        keep(QStringLiteral("date-picker"), shownChild(lastDialog(), QStringLiteral("pickerCalendar")));
        tap(lastDialog(), QStringLiteral("pickerCancel"));
        ASSERT_TRUE(waitUntil([&] { return lastDialog() == form.data(); }, kSlowMachineMs));
        form->reject();
        settle();
    }

    void leads(CrmTablePage *page)
    {
        ASSERT_GT(page->table()->model()->rowCount(), 0);
        const bool phone =
            anyCell(page->table()->model(), [](const QString &text) { return text.startsWith(QStringLiteral("05")); });
        EXPECT_TRUE(phone) << "no phone number listed";
        keep(QStringLiteral("crm-leads"), page->table()->tableView());
    }

    void kitchen(KdsScreen *page)
    {
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, kSlowMachineMs));
        keep(QStringLiteral("kitchen-display"), shownChild(page, QStringLiteral("kdsTicket")));
    }

    void picture(QWidget *page)
    {
        if (page == screen)
            selling(page);
        else if (page->objectName() == QLatin1String("modifierPicker"))
            keep(QStringLiteral("options-picker"), page);
        else if (page->objectName() == QLatin1String("checkoutPage"))
            checkout(page);
        else if (qobject_cast<LoginScreen *>(page))
            login(page);
        else if (auto *list = qobject_cast<SalesScreen *>(page))
            sales(list);
        else if (auto *log = qobject_cast<ShiftsScreen *>(page))
            shiftLog(log);
        else if (qobject_cast<FollowUpsScreen *>(page))
            followUps(page);
        else if (auto *crm = qobject_cast<LeadsScreen *>(page))
            leads(crm);
        else if (auto *kds = qobject_cast<KdsScreen *>(page))
            kitchen(kds);
        else
            keep(stateOf(page), page);
    }
};

TEST_P(ScreenPicturesTest, EveryPageAndStateIsDrawnAndKept)
{
    ASSERT_TRUE(QDir().mkpath(dir));
    visitEveryPage(language(), [&](QWidget *page) { picture(page); });
    // Back on the selling screen with the walk's shift open.
    tap(window.get(), QStringLiteral("shiftButton"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("closeShiftDialog")));
    keep(QStringLiteral("close-shift"), lastDialog());
    lastDialog()->reject();
    settle();

    for (const char *state :
         {"login", "login-required", "selling", "selling-1080", "options-picker", "checkout-dine-in",
          "checkout-dine-in-1080", "checkout-takeaway", "checkout-credit-no-customer", "checkout-discount-cap",
          "receipt-wallet", "sale-details-wallet", "shift-log", "date-picker", "crm-leads", "sales-list",
          "kitchen-display", "close-shift"})
        EXPECT_TRUE(kept.contains(QLatin1String(state))) << state << " was not drawn";
    EXPECT_GT(kept.size(), int(homeRoutes().size()) + 20); // the walk reached every page
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenPicturesTest, ::testing::Values("ar", "en"));

} // namespace
} // namespace tamrik::test
