/*
 * Shows one card per warehouse of the controller, or a centred message when there are none. The
 * constructor builds the fixed frame, a two-page stack under a title bar, and rebuild fills it:
 * once at the end of construction and again on each change the controller signals. A rebuild
 * throws the old cards away and makes new ones, so a card can't hold state that has to survive a
 * change.
 */
#include "screens/backoffice/warehouses_screen.h"

#include "components/app_icons.h"
#include "components/page_title_bar.h"
#include "components/tile_grid_layout.h"
#include "components/tinted_badge.h"
#include "components/ui_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamrik {

namespace {
constexpr int kCardWidth = 420;
constexpr int kCardHeight = 118;
constexpr int kCardGap = 14;
constexpr int kIconBox = 52;
// The values double as page indices in the stack: EmptyPage is 0 and GridPage is 1, both for
// inserting the pages and for switching between them.
enum BodyPage { EmptyPage, GridPage };
} // namespace

WarehousesScreen::WarehousesScreen(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("warehousesScreen"));
    setAutoFillBackground(true);
    _titleBar = new PageTitleBar(this, QString(), this);

    _body = new QStackedWidget(this);
    _empty = new QLabel(_body);
    _empty->setObjectName(QStringLiteral("warehousesEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    _body->insertWidget(EmptyPage, _empty);

    auto *scroll = new QScrollArea(_body);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the viewport's width instead of keeping its own size. The stretch
    // below the grid takes spare height, which keeps the cards at the top.
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(kCardGap, kCardGap, kCardGap, kCardGap);
    _grid = new QWidget(holder);
    _grid->setObjectName(QStringLiteral("warehouseGrid"));
    _gridLayout = new TileGridLayout(kCardWidth, kCardHeight, kCardGap, _grid);
    holderColumn->addWidget(_grid);
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    _body->insertWidget(GridPage, scroll);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(_body, 1);

    // The scope may come without a controller; then nothing triggers a redraw and rebuild shows
    // the empty page.
    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &WarehousesScreen::rebuild);
    rebuild();
}

QString WarehousesScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

QLabel *WarehousesScreen::_badge(const QString &text, const QColor &color, QWidget *parent)
{
    return tintedBadge(text, color, true, parent);
}

// The card is a child of _grid from the start, but gets its place in the layout only when rebuild
// adds it.
QWidget *WarehousesScreen::_card(const Warehouse &warehouse)
{
    auto *card = new QFrame(_grid);
    card->setObjectName(QStringLiteral("warehouseCard"));
    // The selector names the card because QLabel derives from QFrame: a bare QFrame rule would
    // give the labels inside the same border and background.
    card->setStyleSheet(QStringLiteral("QFrame#warehouseCard { background: white; border: 1px solid %1; "
                                       "border-radius: 16px; }")
                            .arg(cssColor(kLineGrey)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);

    auto *icon = new QLabel(card);
    icon->setFixedSize(kIconBox, kIconBox);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(
        QStringLiteral("background: %1; border: none; border-radius: 12px;").arg(cssColor(kSelectedOrange, 0.12)));
    icon->setPixmap(appIconPixmap(AppIcon::Store, QColor(kSelectedOrange), 28, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    // This stretch and the one after the badges centre the text block vertically, whether or not
    // the code line is there.
    column->addStretch(1);
    auto *name = new QLabel(warehouse.name, card);
    name->setObjectName(QStringLiteral("warehouseName"));
    name->setStyleSheet(QStringLiteral("border: none; font-size: 16px; font-weight: 800;"));
    column->addWidget(name);
    if (!warehouse.code.isEmpty()) {
        auto *code = new QLabel(warehouse.code, card);
        code->setObjectName(QStringLiteral("warehouseCode"));
        code->setStyleSheet(QStringLiteral("border: none; font-size: 12px; color: %1;").arg(cssColor(kSecondaryGrey)));
        column->addWidget(code);
    }
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    badges->addWidget(_badge(t(u"Active", u"نشط"), QColor(kSuccessGreen), card));
    if (warehouse.isDefault)
        badges->addWidget(_badge(t(u"Default branch", u"الفرع الافتراضي"), QColor(kSelectedOrange), card));
    badges->addStretch(1);
    column->addLayout(badges);
    column->addStretch(1);
    row->addLayout(column, 1);
    return card;
}

void WarehousesScreen::rebuild()
{
    _titleBar->setTitle(t(u"Branches", u"الفروع"));
    // Taking item 0 moves the rest down, so the loop ends when the layout is empty. A layout item
    // doesn't own its widget, so both are deleted, the widget first because its pointer is read
    // from the item.
    while (QLayoutItem *item = _gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Warehouse> warehouses = _scope.controller ? _scope.controller->warehouses() : QList<Warehouse>();
    // The old cards are already gone here, so a list that has become empty leaves none behind the
    // message.
    if (warehouses.isEmpty()) {
        _empty->setText(t(u"No branches", u"لا توجد فروع"));
        _body->setCurrentIndex(EmptyPage);
        return;
    }
    for (const Warehouse &warehouse : warehouses)
        _gridLayout->addWidget(_card(warehouse));
    _body->setCurrentIndex(GridPage);
}

} // namespace tamrik
