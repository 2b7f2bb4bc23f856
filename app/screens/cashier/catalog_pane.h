#pragma once
// The products tab of the selling screen: the search and scan field, the manual-product row, the category
// strip and the product grid. It adds to the ticket that the screen makes current (setCart) and keeps the
// query and the selected category for as long as the screen lives, across ticket switches.
#include "components/catalog_filter.h"
#include "models/product.h"
#include "screens/cashier/pos_scope.h"
#include "state/cart_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QLineEdit;
class QPushButton;

namespace tamrik {

class CartState;
class CategoryBar;
class ProductGrid;
class ScanQueue;

class CatalogPane : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogPane(PosScope scope, QWidget *parent = nullptr);

    void setCart(CartState *cart);
    // Reads the controller again: catalog, stock, categories.
    void refresh();
    // The scanner types into the search field: it takes the focus when the catalog shows.
    void focusSearch();

    QString productQuery() const { return _query; }
    const std::optional<QString> &selectedCategory() const { return _category; }
    QList<Product> _visible() const;

    // Enter in the search field: hands the code to the scan queue and empties the field for the next scan.
    void _onScan();
    void _addManual();
    // Puts the product on the ticket current now, through the modifier picker when it has options.
    QCoro::Task<void> _tapProduct(Product product);
    // Scanned codes still being resolved.
    bool scansPending() const;

signals:
    // Enter in the empty search field: the cashier asks for payment (once the codes scanned before are resolved).
    void payRequested();
    // Scanned codes are being resolved (true) or all are (false).
    void scanning(bool busy);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One scanned code, in its turn: the first exact barcode or SKU of the catalog, else the service's lookup.
    QCoro::Task<void> resolveScan(QString code, QPointer<CartState> cart);
    QCoro::Task<void> addToTicket(Product product, QPointer<CartState> cart);
    // A code that found nothing stays in the field, selected, so the next scan replaces it.
    void keepUnmatched(const QString &code);
    void onCardTap(const Product &product);
    void updateGrid();
    void relabel();

    PosScope _scope;
    QPointer<CartState> _cart;
    QString _query;
    std::optional<QString> _category;
    CatalogFilter _filter;
    // What the grid was last given, so an unchanged result is not laid out again.
    QList<Product> _gridCatalog;
    QList<qsizetype> _gridShows;
    std::optional<quint64> _gridRevision;
    QLineEdit *_search;
    QAction *_searchIcon = nullptr;
    QAction *_clear;
    QLineEdit *_manualName;
    QLineEdit *_manualPrice;
    QPushButton *_manualAdd;
    CategoryBar *_categories;
    ProductGrid *_grid;
    ScanQueue *_scans;
    // Enter in the empty field while codes were still being resolved: pays this ticket once they are.
    QPointer<CartState> _payAfterScans;
    QString _unmatched;
};

} // namespace tamrik
