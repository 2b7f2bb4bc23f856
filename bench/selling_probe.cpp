// Preloaded (LD_PRELOAD) into the real program by the memory benchmark: it sells as a cashier would,
// through the program's own widgets, found by name. It signs in with TAMRIK_PROBE_USER and
// TAMRIK_PROBE_PASSWORD when the login screen shows, opens the selling screen, scrolls the grid from the first
// product to the last and back once the till knows its stock, searches for a few whole words, one after the
// other, and then for the one it sells from, taps ten products in stock, pays in cash (opening a shift when asked) and
// issues the sale. Once the receipt's raw job lands in TAMRIK_RAW_SPOOL_DIR it prints the peak resident size as
// "peak-kb <n>" and ends the program at once; "probe-stuck -<step>" (counted from 1) when a step does not come within
// TAMRIK_PROBE_TIMEOUT_MS.
#include "probe_widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kTickMs = 20;
constexpr int kDefaultTimeoutMs = 300000;
constexpr int kWantedLines = 10;
constexpr int kRetryMs = 500;
constexpr int kBrowseSteps = 60; // each way
const QString kSearches[] = {QStringLiteral("خبز"), QStringLiteral("جبن"), QStringLiteral("شاي"), QStringLiteral("ماء"),
                             QStringLiteral("حليب")};

// VmHWM of this process in kB, or -1.
long long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

[[noreturn]] void finish(const char *line, long long value)
{
    std::printf("%s %lld\n", line, value);
    std::fflush(stdout);
    std::_Exit(value < 0 ? 3 : 0);
}

// The till knows its stock once it has written it: kept from an earlier session or just loaded. The grid
// shows before a first start's stock has come, its sold-out cards not yet marked.
bool stockKnown()
{
    QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME"), {QStringLiteral("*__stock.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext();
}

using tamrik::bench::shown;
using tamrik::bench::tap;

class SellingProbe : public QObject
{
public:
    SellingProbe()
    {
        _spool = QDir(qEnvironmentVariable("TAMRIK_RAW_SPOOL_DIR"));
        _timeoutMs = tamrik::bench::probeTimeoutMs(kDefaultTimeoutMs);
        _stepClock.start();
        connect(&_timer, &QTimer::timeout, this, &SellingProbe::tick);
        _timer.start(kTickMs);
    }

private:
    enum class Step { SignIn, OpenSelling, Browse, Search, Tap, Pay, Issue, ShiftOpened, Printed };

    void advance(Step next)
    {
        if (qEnvironmentVariableIsSet("TAMRIK_PROBE_TRACE"))
            std::fprintf(stderr, "probe step %d peak-kb %lld widgets %lld\n", int(next), peakResidentKb(),
                         (long long)QApplication::allWidgets().size());
        _step = next;
        _stepClock.restart();
    }

    void tick()
    {
        if (_stepClock.elapsed() > _timeoutMs)
            finish("probe-stuck", -1 - int(_step));
        switch (_step) {
        case Step::SignIn:
            return signIn();
        case Step::OpenSelling:
            return openSelling();
        case Step::Browse:
            return browse();
        case Step::Search:
            return search();
        case Step::Tap:
            return tapProducts();
        case Step::Pay:
            return pay();
        case Step::Issue:
            return issue();
        case Step::ShiftOpened:
            return awaitShift();
        case Step::Printed:
            return awaitReceipt();
        }
    }

    // A remembered cashier starts on the home screen without the login screen.
    void signIn()
    {
        if (shown(QStringLiteral("homeScreen")) || shown(QStringLiteral("posScreen")))
            return advance(Step::OpenSelling);
        auto *user = shown<QLineEdit>(QStringLiteral("loginIdentifier"));
        auto *password = shown<QLineEdit>(QStringLiteral("loginPassword"));
        auto *submit = shown<QAbstractButton>(QStringLiteral("loginSubmit"));
        if (!user || !password || !submit || !submit->isEnabled())
            return;
        user->setText(qEnvironmentVariable("TAMRIK_PROBE_USER"));
        password->setText(qEnvironmentVariable("TAMRIK_PROBE_PASSWORD"));
        submit->click();
        advance(Step::OpenSelling);
    }

    void openSelling()
    {
        if (shown(QStringLiteral("posScreen")))
            return advance(Step::Browse);
        if (auto *pos = shown<QAbstractButton>(QStringLiteral("hubPos")); pos && pos->isEnabled())
            pos->click();
    }

    // A flick of the grid's scroll bar a tick: down to the last product, then back to the first.
    void browse()
    {
        auto *grid = shown<QAbstractScrollArea>(QStringLiteral("productGrid"));
        if (!grid || (!_browsing && (stockedCards().isEmpty() || !stockKnown())))
            return;
        _browsing = true;
        QScrollBar *bar = grid->verticalScrollBar();
        const int step = std::max(1, bar->maximum() / kBrowseSteps);
        if (!_scrolledDown) {
            bar->setValue(bar->value() + step);
            _scrolledDown = bar->value() >= bar->maximum();
            return;
        }
        bar->setValue(bar->value() - step);
        if (bar->value() <= bar->minimum())
            advance(Step::Search);
    }

    // A word a tick, the one sold from last.
    void search()
    {
        auto *field = shown<QLineEdit>(QStringLiteral("productSearch"));
        if (!field)
            return;
        field->setText(kSearches[_searched]);
        if (++_searched == std::size(kSearches))
            advance(Step::Tap);
    }

    void tapProducts()
    {
        const QList<QWidget *> cards = stockedCards();
        if (cards.isEmpty())
            return;
        for (qsizetype i = 0; i < kWantedLines; ++i)
            tap(cards.at(i % cards.size()));
        advance(Step::Pay);
    }

    void pay()
    {
        if (_stepClock.elapsed() < kRetryMs && _shiftAsked)
            return;
        if (auto *button = shown<QAbstractButton>(QStringLiteral("paymentButton")); button && button->isEnabled()) {
            button->click();
            advance(Step::Issue);
        }
    }

    // Paying with no shift open asks for one first; once it is open, the payment is asked for again.
    void issue()
    {
        if (auto *open = shown<QAbstractButton>(QStringLiteral("openShiftConfirm")); open && open->isEnabled()) {
            open->click();
            _shiftAsked = true;
            return advance(Step::ShiftOpened);
        }
        if (auto *button = shown<QAbstractButton>(QStringLiteral("issueButton")); button && button->isEnabled()) {
            button->click();
            advance(Step::Printed);
        }
    }

    // While the program is still starting it may not know yet of the shift a past session opened, and the
    // back office refuses a second one: the dialog is left and the payment asked for again a little later.
    void awaitShift()
    {
        auto *open = shown<QAbstractButton>(QStringLiteral("openShiftConfirm"));
        if (!open)
            return advance(Step::Pay);
        auto *cancel = shown<QAbstractButton>(QStringLiteral("openShiftCancel"));
        if (open->isEnabled() && cancel && _stepClock.elapsed() > kRetryMs) {
            cancel->click();
            advance(Step::Pay);
        }
    }

    void awaitReceipt()
    {
        if (!_spool.entryList(QDir::Files).isEmpty())
            finish("peak-kb", peakResidentKb());
    }

    // The generated products on show in the grid that are not sold out.
    static QList<QWidget *> stockedCards()
    {
        QList<QWidget *> cards;
        for (QWidget *w : QApplication::allWidgets()) {
            if (!w->isVisible() || !w->objectName().startsWith(QLatin1String("productCard_bulk-")))
                continue;
            const auto *badge = w->findChild<QWidget *>(QStringLiteral("outBadge"));
            if (!badge || !badge->isVisible())
                cards.append(w);
        }
        return cards;
    }

    QTimer _timer;
    QElapsedTimer _stepClock;
    Step _step = Step::SignIn;
    bool _browsing = false; // the grid shows the stocked catalog
    bool _scrolledDown = false;
    std::size_t _searched = 0;
    QDir _spool;
    int _timeoutMs = kDefaultTimeoutMs;
    bool _shiftAsked = false;
};

void installProbe()
{
    new SellingProbe;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
