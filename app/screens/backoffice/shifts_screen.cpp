/*
 * Draws a list of cash shifts as a grid, or a loading sign, an error or an empty message in its
 * place. _reload numbers each request, and load accepts just the answer to the latest one, storing
 * it in _shifts, _error and _loading. relabel then turns those members into what the screen shows,
 * and because it works from stored state it also serves a language change without a new request.
 */
#include "screens/backoffice/shifts_screen.h"

#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "components/records_grid.h"
#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "core/request_outcome.h"
#include "l10n/app_localizations.h"
#include "state/pos_controller.h"

#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

const QColor kGreen(0x16A34A);
const QColor kRed(0xF44336);
const QColor kMuted(0x6B7280);
const QString kDash = QStringLiteral("—");

QString localTime(const std::optional<QDateTime> &time)
{
    return time ? time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm")) : kDash;
}

// Zero is an amount and is formatted as one; only an absent value becomes a dash.
QString money(std::optional<double> amount, bool english)
{
    return amount ? moneyText(*amount, english) : kDash;
}

} // namespace

// _grid has to stay declared before _body in the header, because the body is constructed around
// it. The first relabel sets the title and tooltip; with _loading still true it leaves the body to
// _reload.
ShiftsScreen::ShiftsScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _titleBar(new PageTitleBar(this, QString(), this)), _refresh(new QToolButton),
      _grid(new RecordsGrid), _body(new LoadingBody(_grid, this))
{
    setObjectName(QStringLiteral("shiftsScreen"));
    setAutoFillBackground(true);
    _refresh->setObjectName(QStringLiteral("shiftsRefresh"));
    _refresh->setAutoRaise(true);
    _refresh->setIcon(appIcon(AppIcon::Refresh, QColor(0x1F2430), 22));
    connect(_refresh, &QToolButton::clicked, this, &ShiftsScreen::_reload);
    _titleBar->setActions({_refresh});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_titleBar);
    auto *inset = new QVBoxLayout;
    inset->setContentsMargins(14, 14, 14, 14);
    inset->addWidget(_body);
    column->addLayout(inset, 1);
    relabel();
    _reload();
}

// Raising the number makes older requests stale at once. With request 1 still open, a refresh
// starts request 2; answer 1 then finds 1 != 2 and is dropped, and the loading sign stays until
// answer 2.
void ShiftsScreen::_reload()
{
    _loading = true;
    _body->showLoading();
    startDetached(load(++_generation), QStringLiteral("[shifts]"));
}

// After the wait, self is tested first because reading _generation needs a living screen. The
// generation parameter is passed by value, so the coroutine keeps its own copy to compare.
QCoro::Task<void> ShiftsScreen::load(int generation)
{
    QPointer<ShiftsScreen> self(this);
    RequestOutcome<QList<PosShift>> outcome = co_await outcomeOf(_scope.controller->shiftsHistory());
    // A page left meanwhile, or a newer load, drops this answer.
    if (!self || generation != _generation)
        co_return;
    _loading = false;
    // The shifts change only with an answer, so a failed refresh keeps the earlier list in memory
    // while relabel shows the error instead of it.
    _error = outcome.error;
    if (outcome.answer)
        _shifts = std::move(*outcome.answer);
    relabel();
}

void ShiftsScreen::relabel()
{
    const AppLocalizations &texts = uiTexts(this);
    _titleBar->setTitle(texts.text(QStringLiteral("Shifts log"), QStringLiteral("سجل الورديات")));
    _refresh->setToolTip(texts.text(QStringLiteral("Refresh"), QStringLiteral("تحديث")));
    _refresh->setAccessibleName(_refresh->toolTip());
    // During a load only the title and tooltip follow the language, so the loading sign isn't
    // replaced by an old list or error.
    if (_loading)
        return;
    if (_error) {
        _body->showMessage(
            texts.text(QStringLiteral("Couldn't load shifts\n"), QStringLiteral("تعذّر تحميل الورديات\n")) + *_error);
        return;
    }
    QList<RecordRow> rows;
    for (const PosShift &shift : std::as_const(_shifts))
        rows.append(_row(shift, texts));
    _grid->setRows({texts.text(QStringLiteral("Opened"), QStringLiteral("افتتحت")),
                    texts.text(QStringLiteral("Closed"), QStringLiteral("أُغلقت")),
                    texts.text(QStringLiteral("Float"), QStringLiteral("العهدة")),
                    texts.text(QStringLiteral("Sales"), QStringLiteral("المبيعات")),
                    texts.text(QStringLiteral("Expected cash"), QStringLiteral("النقد المتوقع")),
                    texts.text(QStringLiteral("Counted"), QStringLiteral("المعدود")),
                    texts.text(QStringLiteral("Difference"), QStringLiteral("الفرق"))},
                   rows);
    if (_shifts.isEmpty())
        _body->showMessage(texts.text(QStringLiteral("No shifts recorded"), QStringLiteral("لا توجد ورديات مسجّلة")));
    else
        _body->showContent();
}

RecordRow ShiftsScreen::_row(const PosShift &shift, const AppLocalizations &texts)
{
    // Closing time, counted cash and difference show only when the status is exactly "closed";
    // otherwise their cells hold a dash even if a value is present.
    const bool closed = shift.status == QStringLiteral("closed");
    RecordCell opened = RecordCell::plain(localTime(shift.openedAt));
    if (!closed)
        opened = opened.withSubLine(texts.text(QStringLiteral("Open now"), QStringLiteral("مفتوحة الآن")), kGreen,
                                    QFont::Bold);
    // An "open" shift shows expectedCash; any other status shows recordedExpectedCash, which can
    // be absent and then gives a dash.
    const std::optional<double> expected =
        shift.status == QStringLiteral("open") ? std::optional<double>(shift.expectedCash) : shift.recordedExpectedCash;
    return {
        opened,
        RecordCell::plain(closed && shift.closedAt ? localTime(shift.closedAt) : kDash),
        RecordCell::plain(moneyText(shift.openingFloat, texts.isEnglish())),
        RecordCell::plain(moneyText(shift.totalSales, texts.isEnglish()), {}, QFont::Bold)
            .withSubLine(texts.text(QStringLiteral("%1 invoices"), QStringLiteral("%1 فاتورة")).arg(shift.salesCount),
                         kMuted),
        RecordCell::plain(money(expected, texts.isEnglish())),
        RecordCell::plain(closed ? money(shift.countedCash, texts.isEnglish()) : kDash),
        _difference(shift, texts)};
}

// A closed shift without a difference gets the muted dash, not "Matched", so an absent value isn't
// taken for zero. Zero shares its green with a surplus: 0 gives "Matched", 5 gives "Surplus", and
// only a negative value is red.
RecordCell ShiftsScreen::_difference(const PosShift &shift, const AppLocalizations &texts)
{
    if (shift.status != QStringLiteral("closed") || !shift.difference)
        return RecordCell::plain(kDash, kMuted);
    const double difference = *shift.difference;
    // The sign decides exactly, with no tolerance: -0.01 is a shortage.
    const QString word = difference < 0   ? texts.text(QStringLiteral("Shortage"), QStringLiteral("عجز"))
                         : difference > 0 ? texts.text(QStringLiteral("Surplus"), QStringLiteral("زيادة"))
                                          : texts.text(QStringLiteral("Matched"), QStringLiteral("مطابقة"));
    return RecordCell::plain(moneyText(difference, texts.isEnglish()) + QStringLiteral(" · ") + word,
                             difference < 0 ? kRed : kGreen, QFont::Bold);
}

void ShiftsScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

} // namespace tamrik
