#pragma once
// The seller's branches as cards, from the controller's catalog; it loads nothing and redraws whenever
// the controller changes, so a catalog refresh shows at once. Pushed by the module hub.
#include "models/warehouse.h"
#include "screens/cashier/pos_scope.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace tamrik {

class PageTitleBar;
class TileGridLayout;

class WarehousesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WarehousesScreen(PosScope scope, QWidget *parent = nullptr);

    QWidget *_card(const Warehouse &warehouse);
    static QLabel *_badge(const QString &text, const QColor &color, QWidget *parent = nullptr);

private:
    QString t(const char16_t *english, const char16_t *arabic) const;
    void rebuild();

    PosScope _scope;
    PageTitleBar *_titleBar = nullptr;
    QStackedWidget *_body = nullptr;
    QLabel *_empty = nullptr;
    QWidget *_grid = nullptr;
    TileGridLayout *_gridLayout = nullptr;
};

} // namespace tamrik
