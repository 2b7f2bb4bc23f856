// A phone number reads left to right in every list, form and detail, in both languages, read from what each
// draws: in Arabic the groups of "+966 50 123 4567" must not come out as "4567 123 50 +966".
#include "screens/backoffice/customers_screen.h"
#include "screens/cashier/customer_dialog.h"
#include "screens/cashier/customer_tab.h"
#include "screens/crm/crm_page_fixture.h"
#include "screens/crm/leads_screen.h"
#include "state/cart_state.h"
#include "support/application_direction.h"
#include "support/drawn_text.h"
#include "support/review_shot.h"
#include "support/wait.h"

#include <QVBoxLayout>

#include <functional>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// The same string goes into the records and is expected back, so a drawn number must match it
// character for character. The spaces matter: they are what lets right-to-left text swap the
// groups.
const QString kPhone = QStringLiteral("+966 50 123 4567");

class PhoneReadingTest : public CrmPageTest
{
public: // the table below reads through these
    // Filled for Arabic and left empty for English. As a member it outlasts speak(), so it still
    // holds while the page is built and drawn.
    std::optional<ApplicationDirectionScope> direction;
    // customerTab() gives the tab a pointer to this cart, so a customer set here before that call
    // is the one shown as attached.
    CartState cart;

    void speak(const char *code)
    {
        useLanguage(QString::fromLatin1(code));
        // The view makes this a comparison of text; == on two const char pointers would compare
        // addresses.
        if (QByteArrayView(code) == "ar")
            direction.emplace(Qt::RightToLeft);
    }

    // Row and column are those of the grid's model. visualRect answers in viewport coordinates,
    // which is why the viewport is read and not the grid.
    static QString cellOf(RecordsTable *table, int row, int column)
    {
        RecordsGrid *grid = table->tableView();
        return drawnLines(grid->viewport(), grid->visualRect(grid->model()->index(row, column)));
    }

    QString typedInto(const char *fieldName)
    {
        auto *field = named<QLineEdit>(QLatin1String(fieldName));
        // A marker string instead of a null pointer: the comparison with kPhone then fails and
        // names what was absent. The other readers do the same.
        if (!field)
            return QStringLiteral("<no field>");
        typeInto(field, kPhone);
        return drawnLines(field);
    }

    QString leadsList()
    {
        // Stored before the page opens, so that its load finds the lead.
        office.setCollection(TestBackOffice::kLeads, {QJsonObject{{QStringLiteral("id"), QStringLiteral("l-1")},
                                                                  {QStringLiteral("name"), QStringLiteral("عمر")},
                                                                  {QStringLiteral("status"), QStringLiteral("new")},
                                                                  {QStringLiteral("phone"), kPhone}}});
        auto *page = openPage<LeadsScreen>();
        QApplication::processEvents();
        return cellOf(page->table(), 0, 1);
    }

    QString leadForm()
    {
        openPage<LeadsScreen>();
        if (!openForm("leadAdd"))
            return QStringLiteral("<no form>");
        return typedInto("leadPhone");
    }

    QString customerForm()
    {
        // The dialog runs detached so that the test can go on and type into it. Host and scope are
        // parameters, not captures: parameters are copied into the coroutine's frame, while the
        // temporary lambda and its captures are gone once this statement ends.
        startDetached([](QWidget *h, PosScope s) -> QCoro::Task<void> {
            co_await showCustomerDialog(h, s, std::nullopt);
        }(host, crmScope()));
        if (!waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs))
            return QStringLiteral("<no form>");
        return typedInto("custPhone");
    }

    // A customer with that phone, as the selling screen's customer tab lists it and shows it attached.
    Customer phoned()
    {
        office.addRecord(TestBackOffice::kCustomers, QJsonObject{{QStringLiteral("id"), QStringLiteral("cus-ph")},
                                                                 {QStringLiteral("name"), QStringLiteral("هند")},
                                                                 {QStringLiteral("phone"), kPhone}});
        await(pos->refresh());
        // Found by id, since the list may hold other customers too.
        for (const Customer &c : pos->customers())
            if (c.id == QStringLiteral("cus-ph"))
                return c;
        // Records the failure without leaving the function, which has to return a Customer; the
        // caller goes on with an empty one.
        ADD_FAILURE() << "the customer did not load";
        return {};
    }

    CustomerTab *customerTab()
    {
        auto *tab = new CustomerTab(scope(), host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(tab);
        tab->setCart(&cart);
        tab->show();
        QApplication::processEvents();
        return tab;
    }

    QString customerTabRow()
    {
        // Called for its effect: the customer must be loaded before the tab searches for it.
        phoned();
        CustomerTab *tab = customerTab();
        auto *search = tab->findChild<QLineEdit *>(QStringLiteral("customerSearch"));
        typeInto(search, QStringLiteral("هند"));
        QApplication::processEvents();
        QWidget *row = tab->findChild<QWidget *>(QStringLiteral("customerRow_cus-ph"));
        // The row draws more than the number, so just its last line is compared.
        return row ? drawnLines(row).split(u'\n').last() : QStringLiteral("<no row>");
    }

    QString attachedCustomer()
    {
        cart.setCustomer(phoned());
        CustomerTab *tab = customerTab();
        return drawnLines(tab->findChild<QWidget *>(QStringLiteral("attachedCustomerPhone")));
    }

    QString customersList()
    {
        phoned();
        // No layout places this page, so it takes the host's rectangle; the cells are then read
        // from real geometry.
        auto *page = new CustomersScreen(crmScope(), host);
        page->setGeometry(host->rect());
        page->show();
        QApplication::processEvents();
        auto *table = page->findChild<RecordsTable *>();
        const RecordsModel *model = table->model();
        // The row is found by name, as its position is not fixed. Direction marks are stripped
        // first, because a cell's text may carry them and would then differ from the plain name.
        for (int r = 0; r < model->rowCount(); ++r)
            if (withoutBidiMarks(model->cell(r, 0).text) == QStringLiteral("هند"))
                return cellOf(table, r, 1);
        return QStringLiteral("<no row>");
    }
};

struct PhoneCase {
    const char *name;
    std::function<QString(PhoneReadingTest &)> read;
};

// The parameter pairs a place with a language: six places in two languages make twelve tests.
class PhoneReading : public PhoneReadingTest, public ::testing::WithParamInterface<std::tuple<PhoneCase, const char *>>
{
};

TEST_P(PhoneReading, ReadsLeftToRight)
{
    const auto &[place, language] = GetParam();
    // The language comes before the read, because the read builds the page.
    speak(language);
    EXPECT_EQ(place.read(*this), kPhone);
    keepForReview(window.get(), QStringLiteral("phone_%1_%2").arg(QLatin1String(place.name), QLatin1String(language)));
}

// The name joins both halves of the pair, as in "leadsList_ar".
INSTANTIATE_TEST_SUITE_P(
    Table, PhoneReading,
    ::testing::Combine(
        ::testing::Values(PhoneCase{"leadsList", [](PhoneReadingTest &t) { return t.leadsList(); }},
                          PhoneCase{"leadForm", [](PhoneReadingTest &t) { return t.leadForm(); }},
                          PhoneCase{"customerForm", [](PhoneReadingTest &t) { return t.customerForm(); }},
                          PhoneCase{"customerTabRow", [](PhoneReadingTest &t) { return t.customerTabRow(); }},
                          PhoneCase{"attachedCustomer", [](PhoneReadingTest &t) { return t.attachedCustomer(); }},
                          PhoneCase{"customersList", [](PhoneReadingTest &t) { return t.customersList(); }}),
        ::testing::Values("ar", "en")),
    [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param); });

} // namespace
