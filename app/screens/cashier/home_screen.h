#pragma once
// The module hub behind the selling screen's "Menu": a greeting, four dashboard figures and the grid of
// module cards the signed-in role and the seller's enabled modules allow, with a search over their titles.
// It changes no data and starts no request; it redraws when the sign-in, the controller or the language
// changes.
#include "screens/cashier/home_cards.h"
#include "screens/cashier/pos_scope.h"

#include <QHash>
#include <QMap>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamrik {

class PageTitleBar;
class TileGridLayout;

class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreen(PosScope scope, QWidget *parent = nullptr);

    // The role test of a card: its permission through the role table, else its list of roles.
    static bool _roleAllows(const HomeCard &card, const std::optional<QString> &role);
    // The cards to show, back-office cards first, then ERP cards; only titles (in that language) holding
    // search as typed remain.
    static QList<HomeCard> shownCards(const std::optional<QString> &role, const QMap<QString, bool> &modules,
                                      const QString &search, bool english);

    // Opens the page of a route above the hub.
    void _go(const QString &route, const QString &title, AppIcon icon, const QColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Figure {
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };

    QWidget *buildBanner();
    QWidget *buildCard(const HomeCard &card);
    void redraw();

    PosScope _scope;
    QString _search;
    PageTitleBar *_titleBar = nullptr;
    QLabel *_welcome = nullptr;
    QLabel *_connected = nullptr;
    QLabel *_description = nullptr;
    QPushButton *_posButton = nullptr;
    QPushButton *_productsButton = nullptr;
    Figure _figures[4];
    QLineEdit *_searchField = nullptr;
    QWidget *_grid = nullptr;
    TileGridLayout *_gridLayout = nullptr;
    QLabel *_noMatch = nullptr;
    // Every card's tile, by route; the redraw shows, orders and relabels them.
    QHash<QString, QWidget *> _tiles;
};

} // namespace tamrik
