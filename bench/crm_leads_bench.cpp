// The leads of a manager (a status drop-down and a convert button on every row) when the service sends
// 10,000 of them although the client asks for 100 (the demo back office in a process of its own). Targets,
// on the UI thread: the list loaded through the real client and shown, drawn once, within 300 ms; one
// keystroke of the search within 50 ms.
#include "qt_benchmark_main.h"
#include "till_apart.h"

#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/crm/leads_screen.h"
#include "support/auth_state_probe.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>

using namespace tamrik;

namespace {

constexpr int kLeads = 10000;

// The office apart, answering every list of leads with all of its 10,000, and a manager's session over it.
struct ManagerLeads {
    bench::TillApart apart{10, {QStringLiteral("--unpaged-leads"), QString::number(kLeads)}};
    test::HeldAuth auth{*apart.till.api, apart.till.tokens};
    std::unique_ptr<LeadsScreen> screen;

    ManagerLeads()
    {
        auth.hold(test::HeldAuth::user(QStringLiteral("manager")));
        screen = std::make_unique<LeadsScreen>(PosScope{apart.till.pos.get(), &auth.state});
        screen->resize(1400, 900);
        screen->show();
    }
    // Waits for the load under way to be shown, then draws the page.
    bool shown()
    {
        const bool loaded = test::waitUntil([&] { return !screen->loading(); }, 30000);
        screen->repaint();
        return loaded && screen->table()->model()->rowCount() == kLeads;
    }
};

void BM_LeadsLoadedAndShown10kManager(benchmark::State &state)
{
    ManagerLeads leads;
    if (!leads.shown()) {
        state.SkipWithError("the 10,000 leads were not shown");
        return;
    }
    for (auto _ : state) {
        leads.screen->_load();
        if (!leads.shown()) {
            state.SkipWithError("the 10,000 leads were not shown");
            return;
        }
    }
    if (leads.screen->table()->model()->cell(0, 5).kind != RecordCell::Kind::Choice)
        state.SkipWithError("a manager's rows lack their status drop-down");
}
BENCHMARK(BM_LeadsLoadedAndShown10kManager)->Unit(benchmark::kMillisecond);

void BM_LeadsKeystroke10kManager(benchmark::State &state)
{
    ManagerLeads leads;
    if (!leads.shown()) {
        state.SkipWithError("the 10,000 leads were not shown");
        return;
    }
    QLineEdit *search = leads.screen->table()->searchField();
    // Typing and erasing the last letter of a query every lead matches: each keystroke shows every kept row
    // again.
    const QString texts[] = {QStringLiteral("عميل"), QStringLiteral("عمي")};
    int i = 0;
    for (auto _ : state) {
        search->setText(texts[i++ % 2]);
        leads.screen->repaint();
    }
    if (leads.screen->table()->model()->rowCount() != kLeads)
        state.SkipWithError("every lead should match");
}
BENCHMARK(BM_LeadsKeystroke10kManager)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
