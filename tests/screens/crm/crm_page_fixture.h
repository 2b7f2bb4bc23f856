#pragma once
// A customer-relations page in a window over a controller on the test back office: the local time is
// Riyadh's (UTC+3), the demo cashier is signed in, customers and categories come from a real catalog
// refresh, and the date and time pickers answer what the test queued.
#include "components/pickers.h"
#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "screens/crm/crm_table_page.h"
#include "services/auth_service.h"
#include "state/auth_state.h"
#include "support/auth_state_probe.h"
#include "support/time_zone_scope.h"
#include "support/ui_helpers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>

#include <deque>

namespace tamrik::test {

class FakePickers : public Pickers
{
public:
    struct DateAsk {
        QDate initial, first, last;
    };
    QList<DateAsk> dateAsks;
    QList<QTime> timeAsks;
    std::deque<std::optional<QDate>> dates; // none: dismissed
    std::deque<std::optional<QTime>> times;

    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate initial, QDate first, QDate last) override
    {
        dateAsks.append({initial, first, last});
        std::optional<QDate> answer;
        if (!dates.empty()) {
            answer = dates.front();
            dates.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *, QTime initial) override
    {
        timeAsks.append(initial);
        std::optional<QTime> answer;
        if (!times.empty()) {
            answer = times.front();
            times.pop_front();
        }
        co_return answer;
    }
};

class CrmPageTest : public CashierWindowTest
{
protected:
    TimeZoneScope zone{"Asia/Riyadh"};
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    FakePickers pickers;

    void SetUp() override
    {
        CashierWindowTest::SetUp();
        authService = std::make_unique<AuthService>(*api, tokens);
        auth = std::make_unique<AuthState>(*authService, tokens);
        ASSERT_TRUE(await(auth->login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword), false)));
        await(pos->refresh());
        ASSERT_FALSE(pos->customers().isEmpty());
    }
    void TearDown() override
    {
        CashierWindowTest::TearDown();
        auth.reset();
    }

    PosScope crmScope() { return PosScope{pos.get(), auth.get(), nullptr, nullptr, nullptr}; }

    // The page filling the window, once its first load has finished.
    template <typename Page> Page *openPage()
    {
        auto *page = new Page(crmScope(), pickers, host);
        page->setGeometry(host->rect());
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->loading(); }, kSlowMachineMs));
        return page;
    }

    // Opens the page's form with its add button and gives it.
    QDialog *openForm(const char *addButton)
    {
        clickWidget(named<QPushButton>(QLatin1String(addButton)));
        EXPECT_TRUE(waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs));
        return dialogs().isEmpty() ? nullptr : dialogs().constLast();
    }
    QPushButton *confirm() { return named<QPushButton>(QStringLiteral("crmDialogConfirm")); }
    QString dialogError()
    {
        auto *label = named<QLabel>(QStringLiteral("crmDialogError"));
        return label && label->isVisible() ? label->text() : QString();
    }

    int listLoads(const QString &kind) { return office.requestCount("GET", QStringLiteral("/crm/") + kind); }
    // Every request body sent to the path, parsed.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path)
    {
        QList<QJsonObject> out;
        for (const LoggedRequest &r : office.requests(method, path))
            out.append(r.json().object());
        return out;
    }
    // The saves and reloads started by the form have ended: nothing holds the controller any more.
    bool requestsSettled()
    {
        return waitUntil([&] { return pos.use_count() == 1; }, kSlowMachineMs);
    }

    // The signed-in role changes while the page shows (none: signed out).
    void holdRole(const std::optional<QString> &role)
    {
        AuthStateProbe::holdUser(*auth, role ? std::optional<AppUser>(HeldAuth::user(*role)) : std::nullopt);
    }

    // What the table shows, row by row, as its cells' texts (without the marks that isolate their pieces).
    static QList<QStringList> shownRows(CrmTablePage *page)
    {
        QList<QStringList> out;
        const RecordsModel *model = page->table()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model->columnCount(); ++c)
                row.append(test::withoutBidiMarks(model->data(model->index(r, c)).toString()));
            out.append(row);
        }
        return out;
    }
    static const RecordCell &cellOf(CrmTablePage *page, int row, int column)
    {
        return page->table()->model()->cell(row, column);
    }
    // Taps the text button or the drop-down that a cell draws, where it shows; false when it draws none.
    static bool tapControl(CrmTablePage *page, int row, int column)
    {
        const QRect control = page->table()->controlRect(row, column);
        if (control.isEmpty())
            return false;
        clickWidget(page->table()->tableView()->viewport(), control.center());
        return true;
    }
    // Taps a drop-down cell and gives the list it opened; none when nothing opened.
    static QComboBox *openChoice(CrmTablePage *page, int row, int column)
    {
        if (!tapControl(page, row, column))
            return nullptr;
        QTableView *view = page->table()->tableView();
        return qobject_cast<QComboBox *>(view->indexWidget(page->table()->model()->index(row, column)));
    }
    // The widgets laid over the table's rows.
    static QList<QWidget *> rowWidgets(CrmTablePage *page)
    {
        return page->table()->tableView()->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    }
    static void typeSearch(CrmTablePage *page, const QString &text) { typeInto(page->table()->searchField(), text); }

    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

} // namespace tamrik::test
