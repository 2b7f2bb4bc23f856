/*
 * Draws the cashier's top row from one PosHeaderState and turns taps into signals, changing no
 * state of its own on a tap. setState stores the new state, rebuilds the ticket chips when the
 * tickets changed, repaints pills and chips, then calls relabel for the texts. relabel also runs
 * alone on a language change, so every text it sets must be derivable from _state. Texts and chips
 * alter the row's size, so both paths end in fitHeight, which a resize calls too.
 */
#include "screens/cashier/pos_header.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/language_switch.h"
#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "screens/cashier/pos_colors.h"
#include "screens/cashier/status_chip.h"
#include "screens/cashier/ticket_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace tamrik {

namespace {

constexpr int kShortLength = 12;
constexpr int kIconSize = 22;

} // namespace

QString shortText(const QString &text)
{
    // The size counts UTF-16 units: 12 stay whole, while 13 become the first 12 plus the ellipsis.
    if (text.size() <= kShortLength)
        return text;
    return text.left(kShortLength) + QStringLiteral("…");
}

PosHeader::PosHeader(LocaleController *locale, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("posHeader"));
    setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport when there is room, which gives _spacer or _trail
    // something to fill, but is not squeezed below its minimum, so a narrow window scrolls
    // instead.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("posHeaderContent"));
    _row = new QHBoxLayout(_content);
    _row->setContentsMargins(10, 6, 10, 6);
    _row->setSpacing(6);

    // The tickets have a layout of their own, so chips can be inserted and removed by index
    // without shifting the positions of the rest of the row.
    _ticketRow = new QHBoxLayout;
    _ticketRow->setSpacing(6);
    _newTicket = iconButton("newTicket", int(AppIcon::PlusCircle), kSelectedOrange);
    connect(_newTicket, &QToolButton::clicked, this, &PosHeader::newTicketRequested);
    _ticketRow->addWidget(_newTicket);
    _row->addLayout(_ticketRow);
    _spacer = new QWidget(_content);
    _spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _row->addWidget(_spacer, 1);

    auto pill = [this](const char *name, PosTab tab) {
        auto *button = new QPushButton(_content);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus); // a tap keeps the scanner's field focused
        connect(button, &QPushButton::clicked, this, [this, tab] { emit tabChosen(tab); });
        _row->addWidget(button);
        return button;
    };
    _tabProducts = pill("tabProducts", PosTab::products);
    _tabCustomer = pill("tabCustomer", PosTab::customer);
    _tabInvoices = pill("tabInvoices", PosTab::invoices);

    _syncChip = new StatusChip(_content);
    _syncChip->setObjectName(QStringLiteral("syncChip"));
    // The look is worked out again from _state at the moment of the tap, so a chip that is shown
    // only to inform swallows the tap.
    connect(_syncChip, &QPushButton::clicked, this, [this] {
        if (syncChipLook(_state.online, _state.pendingCount).syncsOnTap)
            emit syncRequested();
    });
    _row->addWidget(_syncChip);
    _failedChip = new StatusChip(_content);
    _failedChip->setObjectName(QStringLiteral("failedChip"));
    connect(_failedChip, &QPushButton::clicked, this, &PosHeader::failedSalesRequested);
    _row->addWidget(_failedChip);

    _menu = iconButton("menuButton", int(AppIcon::Grid), kDarkText);
    connect(_menu, &QToolButton::clicked, this, &PosHeader::menuRequested);
    _shifts = iconButton("shiftsButton", int(AppIcon::Receipt), kDarkText);
    connect(_shifts, &QToolButton::clicked, this, &PosHeader::shiftsRequested);
    _sales = iconButton("salesButton", int(AppIcon::History), kDarkText);
    connect(_sales, &QToolButton::clicked, this, &PosHeader::salesRequested);
    _row->addWidget(_menu);
    _row->addWidget(_shifts);
    _row->addWidget(_sales);
    if (locale)
        _row->addWidget(new LanguageToggleButton(*locale, _content));
    _printer = iconButton("printerSettingsButton", int(AppIcon::Printer), kDarkText);
    connect(_printer, &QToolButton::clicked, this, &PosHeader::printerSettingsRequested);
    _display = iconButton("customerDisplayButton", int(AppIcon::Monitor), kDarkText);
    connect(_display, &QToolButton::clicked, this, &PosHeader::customerDisplayRequested);
    _row->addWidget(_printer);
    _row->addWidget(_display);

    _shiftButton = new QPushButton(_content);
    _shiftButton->setObjectName(QStringLiteral("shiftButton"));
    _shiftButton->setCursor(Qt::PointingHandCursor);
    _shiftButton->setFocusPolicy(Qt::TabFocus);
    _shiftButton->setIconSize(QSize(18, 18));
    // One button serves both actions; the state held at the time of the click decides which signal
    // goes out.
    connect(_shiftButton, &QPushButton::clicked, this, [this] {
        if (_state.shiftOpen)
            emit closeShiftRequested();
        else
            emit openShiftRequested();
    });
    _row->addWidget(_shiftButton);
    _logout = iconButton("logoutButton", int(AppIcon::Power), kFailureRed);
    connect(_logout, &QToolButton::clicked, this, &PosHeader::logoutRequested);
    _row->addWidget(_logout);
    // Counterpart of _spacer, with setState showing exactly one of the two: the spare width goes
    // either between the groups or after the last button.
    _trail = new QWidget(_content);
    _trail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _row->addWidget(_trail, 1);

    setWidget(_content);
    setStyleSheet(QStringLiteral("QScrollArea#posHeader, QWidget#posHeaderContent { background: white; }"
                                 " QToolButton { border: none; padding: 4px; border-radius: 8px; }"
                                 " QToolButton:hover { background: #F3F4F6; }"));
    // Must come after every widget is made, since setState and relabel touch them all. The default
    // state gives one ticket, the products pill selected and a closed shift until the screen hands
    // in its own.
    setState(_state);
    rebuildChips();
    relabel();
}

// The icon travels as an int and is cast back to AppIcon here, as pos_header.h does not include
// the enum. No focus policy is set because QToolButton by default takes focus by Tab and not by
// click.
QToolButton *PosHeader::iconButton(const char *objectName, int icon, QRgb color)
{
    auto *button = new QToolButton(_content);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(appIcon(AppIcon(icon), QColor(color), kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

QString PosHeader::text(const QString &english, const QString &arabic) const
{
    return uiText(this, english, arabic);
}

void PosHeader::setState(const PosHeaderState &state)
{
    // Compared before _state is overwritten. A chip gets its number, highlight and close mark when
    // it is built, so a new count or current index needs new chips; a change of, say, failedCount
    // alone leaves them in place.
    const bool chipsChanged =
        !_chipsBuilt || state.ticketCount != _state.ticketCount || state.currentIndex != _state.currentIndex;
    _state = state;
    if (chipsChanged)
        rebuildChips();

    // Wide: the two groups at the two ends; narrow: one after the other.
    _spacer->setVisible(_state.wide);
    _trail->setVisible(!_state.wide);

    auto paintPill = [this](QPushButton *pill, PosTab tab) {
        const bool selected = _state.tab == tab;
        pill->setProperty("selected", selected);
        pill->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                      " border-radius: 14px; padding: 4px 14px; font-weight: bold; }")
                                           .arg(cssColor(kSelectedOrange))
                                     : QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                                      " border-radius: 14px; padding: 4px 14px; }")
                                           .arg(cssColor(kDarkText)));
    };
    paintPill(_tabProducts, PosTab::products);
    paintPill(_tabCustomer, PosTab::customer);
    paintPill(_tabInvoices, PosTab::invoices);

    // The same function feeds the look, the tooltip in relabel and the tap handler, so the three
    // agree as long as each passes the same two fields. A hidden chip keeps its last look.
    const SyncChipLook look = syncChipLook(_state.online, _state.pendingCount);
    _syncChip->setVisible(look.shown);
    if (look.shown)
        _syncChip->setLook(look.color, look.icon, look.count);
    _failedChip->setVisible(_state.failedCount > 0);
    if (_state.failedCount > 0)
        _failedChip->setLook(kFailureRed, AppIcon::Report, _state.failedCount);
    // No tooltip, but a name: the page it opens and the count.
    _failedChip->setAccessibleName(QStringLiteral("مبيعات تحتاج تدخل: %1").arg(_state.failedCount));

    // The icon and colour show the action on offer: amber with a closed lock while a shift can be
    // closed, dark with an open lock otherwise. The border is the same colour at 0.4 opacity, for
    // amber rgba(217,119,6,0.4).
    const QRgb shiftColor = _state.shiftOpen ? kWarningAmber : kDarkText;
    _shiftButton->setIcon(appIcon(_state.shiftOpen ? AppIcon::Lock : AppIcon::LockOpen, QColor(shiftColor), 18));
    _shiftButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                               " border-radius: 14px; padding: 4px 12px; font-weight: bold; }")
                                    .arg(cssColor(shiftColor), cssColor(shiftColor, 0.4)));
    // Needed on every new state, not only on a language change: the customer's name, the sync
    // tooltip and the shift label all come from _state.
    relabel();
}

// Replaces all chips instead of adjusting them, so each chip's captured index always matches its
// place in the row.
void PosHeader::rebuildChips()
{
    _chipsBuilt = true;
    // Deleted later: a chip's own tap may be what rebuilds them.
    for (const QPointer<TicketChip> &chip : std::as_const(_chips)) {
        if (!chip)
            continue;
        // Deletion waits for the event loop, so the old chip is taken out of the layout and hidden
        // now; otherwise it would stand beside its replacement until then.
        _ticketRow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    _chips.clear();
    // The last remaining ticket cannot be closed.
    const bool closable = _state.ticketCount > 1;
    for (int i = 0; i < _state.ticketCount; ++i) {
        // Chips are numbered from 1 for the cashier while the signals carry the index from 0. With
        // three tickets and currentIndex 1, the chip numbered 2 is highlighted and a tap on it
        // emits ticketSelected(1).
        auto *chip = new TicketChip(i + 1, i == _state.currentIndex, closable, _content);
        connect(chip, &TicketChip::tapped, this, [this, i] { emit ticketSelected(i); });
        connect(chip, &TicketChip::closeTapped, this, [this, i] { emit ticketCloseRequested(i); });
        // Inserting at i keeps the chips in order and pushes the new-ticket button along, so it
        // stays last.
        _ticketRow->insertWidget(i, chip);
        _chips.append(chip);
    }
    // Fresh chips have no close name yet, and they can change the size of the row.
    nameChipCloses();
    fitHeight();
}

void PosHeader::relabel()
{
    setToolTipName(_newTicket, text(QStringLiteral("New invoice"), QStringLiteral("فاتورة جديدة")));
    _tabProducts->setText(text(QStringLiteral("Products"), QStringLiteral("المنتجات")));
    // The name is shortened before it is isolated, so the limit counts only the name's own
    // characters.
    if (_state.customerName)
        _tabCustomer->setText(text(QStringLiteral("Customer · "), QStringLiteral("العميل · ")) +
                              isolated(shortText(*_state.customerName)));
    else
        _tabCustomer->setText(text(QStringLiteral("Customer"), QStringLiteral("العميل")));
    _tabInvoices->setText(text(QStringLiteral("Invoices"), QStringLiteral("الفواتير")));
    // A hidden chip is given an empty name, so no stale tooltip is left on it.
    const SyncChipLook look = syncChipLook(_state.online, _state.pendingCount);
    setToolTipName(_syncChip, look.shown ? text(look.tooltipEnglish, look.tooltipArabic) : QString());
    setToolTipName(_menu, text(QStringLiteral("Menu"), QStringLiteral("القائمة")));
    setToolTipName(_shifts, text(QStringLiteral("Shifts"), QStringLiteral("الورديات")));
    setToolTipName(_sales, text(QStringLiteral("Sales"), QStringLiteral("المبيعات")));
    setToolTipName(_printer, text(QStringLiteral("Printer settings"), QStringLiteral("إعدادات الطابعة")));
    setToolTipName(_display, QStringLiteral("شاشة العميل")); // the same in both languages
    // Both labels are handed over, since the width must allow for the one not shown now.
    fitShiftButton(text(QStringLiteral("Open shift"), QStringLiteral("فتح الوردية")),
                   text(QStringLiteral("Close shift"), QStringLiteral("إغلاق الوردية")));
    setToolTipName(_logout, text(QStringLiteral("Log out"), QStringLiteral("تسجيل الخروج")));
    nameChipCloses();
    fitHeight();
}

// Called for new chips and again on relabel, as existing chips must follow the language. The
// number is the position plus one, matching the chip's own.
void PosHeader::nameChipCloses()
{
    for (int i = 0; i < _chips.size(); ++i)
        if (_chips[i])
            _chips[i]->setCloseName(
                text(QStringLiteral("Close invoice #%1"), QStringLiteral("إغلاق الفاتورة #%1")).arg(i + 1));
}

void PosHeader::fitShiftButton(const QString &openText, const QString &closeText)
{
    // As tall as the icon buttons beside it, and wide enough for either label: opening or closing the shift
    // moves nothing in the header.
    int widest = 0;
    // Measures on the real button, so its font, icon and padding count. Hints of 110 and 125 would
    // give a minimum width of 125 for both labels. The loop leaves the last label on the button,
    // so the right one is set afterwards.
    for (const QString &label : {openText, closeText}) {
        _shiftButton->setText(label);
        widest = std::max(widest, _shiftButton->sizeHint().width());
    }
    _shiftButton->setText(_state.shiftOpen ? closeText : openText);
    _shiftButton->setMinimumSize(widest, _menu->sizeHint().height());
}

// Fixes the header's height to its content, since a scroll area would otherwise not follow the
// row's height by itself.
void PosHeader::fitHeight()
{
    const QSize wanted = _content->minimumSizeHint().expandedTo(_content->sizeHint());
    // Content wider than the header brings up the horizontal scroll bar, which takes its height
    // from the viewport. A row 900 wide and 52 high in a header 800 wide, with a bar of 14, gives
    // 66; at 900 or more it gives 52.
    const int scrollBar = wanted.width() > width() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int height = wanted.height() + scrollBar;
    // A new height causes another resizeEvent and so another call. The result depends on the width
    // and the content, not on the current height, so that call finds nothing to change and the
    // chain ends.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void PosHeader::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A new width can bring the scroll bar in or take it away, which changes the height needed.
    fitHeight();
}

void PosHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QScrollArea::changeEvent(event);
}

} // namespace tamrik
