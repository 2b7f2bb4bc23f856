/*
 * Builds the hub's grid of tappable cards and turns a tap into a new list page on the surrounding
 * page stack. The constructor makes the tiles without text, and relabel() then fills in the title
 * and labels, so the first drawing and later language changes take the same path. The labels are
 * matched to the cards by position, which makes the order in cards() the one that the tiles, the
 * texts and relabel() share.
 */
#include "screens/crm/crm_screen.h"

#include "components/page_stack.h"
#include "components/page_title_bar.h"
#include "components/tile_grid_layout.h"
#include "components/ui_text.h"
#include "screens/cashier/tap_row.h"
#include "screens/crm/appointments_screen.h"
#include "screens/crm/follow_ups_screen.h"
#include "screens/crm/leads_screen.h"
#include "screens/crm/memberships_screen.h"
#include "state/locale_controller.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamrik {

namespace {

constexpr int kMaxCardWidth = 360;
constexpr int kCardHeight = 130;
constexpr int kCardGap = 16;
constexpr int kIconSize = 34;
// fromRgb ignores the alpha byte, so six digits give an opaque colour here.
const QColor kModuleColor = QColor::fromRgb(0xEC4899); // the hub's customer-management pink

} // namespace

const QList<CrmScreen::Card> &CrmScreen::cards()
{
    // Built on the first call and unchanged afterwards, so references to its cards stay valid.
    static const QList<Card> list = {{QStringLiteral("followups"), AppIcon::Checklist},
                                     {QStringLiteral("appointments"), AppIcon::CalendarEvent},
                                     {QStringLiteral("memberships"), AppIcon::MembershipCard},
                                     {QStringLiteral("leads"), AppIcon::PersonSearch}};
    return list;
}

CrmScreen::CrmScreen(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("crmScreen"));
    setAutoFillBackground(true);
    // The title stays empty until relabel() at the end of the constructor.
    _titleBar = new PageTitleBar(this, QString(), this);

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("crmGrid"));
    auto *layout = new TileGridLayout(kMaxCardWidth, kCardHeight, kCardGap, grid);
    layout->setContentsMargins(kCardGap, kCardGap, kCardGap, kCardGap);
    for (const Card &card : cards())
        layout->addWidget(_card(card));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the grid take the width of the view, so the tiles are laid out again when the window
    // changes size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(scroll, 1);
    if (_scope.locale)
        connect(_scope.locale, &ChangeNotifier::changed, this, &CrmScreen::relabel);
    relabel();
}

QWidget *CrmScreen::_card(const Card &card)
{
    // A copy for the tap handler, which lives as long as the tile and must not depend on the
    // reference passed in.
    const QString kind = card.kind;
    auto *tile = new TapRow([this, kind] { _open(kind); });
    tile->setObjectName(QStringLiteral("crmCard_") + kind);
    // Selects by property because QLabel is a QFrame too: a plain QFrame selector would also match
    // the icon and the label inside the tile.
    tile->setStyleSheet(
        QStringLiteral("QFrame[tapRow=\"true\"] { background: white; border: 1px solid #E5E7EB; "
                       "border-radius: 16px; } QFrame[tapRow=\"true\"]:hover { background: #FDF2F8; }"));
    auto *icon = new QLabel(tile);
    icon->setPixmap(appIconPixmap(card.icon, kModuleColor, kIconSize));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto *label = new QLabel(tile);
    label->setObjectName(QStringLiteral("crmCardLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("border: none; background: transparent; font-size: 15px; font-weight: 800;"));
    // Presses on the icon or the text pass through to the tile, so its whole surface reacts as one
    // button.
    for (QLabel *part : {icon, label})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(tile);
    column->setSpacing(12);
    // Equal stretches above and below keep the icon and label together in the middle of the fixed
    // card height.
    column->addStretch(1);
    column->addWidget(icon);
    column->addWidget(label);
    column->addStretch(1);
    // Appended in the order the constructor walks cards(); relabel() relies on it.
    _labels.append(label);
    return tile;
}

QString CrmScreen::_label(const QString &kind) const
{
    if (kind == QLatin1String("appointments"))
        return uiText(this, QStringLiteral("Appointments"), QStringLiteral("المواعيد"));
    if (kind == QLatin1String("memberships"))
        return uiText(this, QStringLiteral("Memberships"), QStringLiteral("العضويات"));
    if (kind == QLatin1String("leads"))
        return uiText(this, QStringLiteral("Leads"), QStringLiteral("العملاء المحتملون"));
    return uiText(this, QStringLiteral("Follow-ups"), QStringLiteral("المتابعات"));
}

void CrmScreen::_open(const QString &kind)
{
    // A hub that stands in no page stack has nowhere to push, so the tap does nothing and no page
    // is created.
    PageStack *stack = PageStack::of(this);
    if (!stack)
        return;
    QWidget *page = nullptr;
    if (kind == QLatin1String("memberships"))
        page = new MembershipsScreen(_scope);
    else if (kind == QLatin1String("leads"))
        page = new LeadsScreen(_scope);
    else if (kind == QLatin1String("appointments"))
        page = new AppointmentsScreen(_scope);
    else
        page = new FollowUpsScreen(_scope);
    // Each tap pushes a newly made page, so nothing carries over from an earlier visit to the same
    // list.
    stack->push(page);
}

void CrmScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

void CrmScreen::relabel()
{
    _titleBar->setTitle(
        uiText(this, QStringLiteral("Customer relationship management"), QStringLiteral("إدارة علاقات العملاء")));
    // Index i means the same card in both lists: i = 3 is "leads", the last card and the last
    // label.
    for (qsizetype i = 0; i < _labels.size(); ++i) {
        _labels[i]->setText(_label(cards()[i].kind));
        // The label's parent is the tile, the part that takes the tap, so screen readers announce
        // the tile by the visible text.
        _labels[i]->parentWidget()->setAccessibleName(_labels[i]->text());
    }
}

} // namespace tamrik
