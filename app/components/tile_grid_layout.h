#pragma once
// A grid of equal tiles that fills its width: as many columns as fit tiles of at most maxTileWidth, each
// tile stretched to share the row, rows of a fixed height. Hidden widgets take no place.
#include <QLayout>
#include <QList>

namespace tamrik {

class TileGridLayout : public QLayout
{
    Q_OBJECT
public:
    TileGridLayout(int maxTileWidth, int tileHeight, int gap, QWidget *parent = nullptr);
    ~TileGridLayout() override;

    void addItem(QLayoutItem *item) override;
    // Moves widget (already in this layout) to position index among the items.
    void moveWidget(QWidget *widget, int index);
    // Holds exactly these widgets, each once, in this order, in one pass: those it held keep their items, new
    // ones are added as addWidget adds them, and the items of the others are dropped, their widgets left as
    // removeWidget leaves them. Lays out again only when that changed anything. For a grid of thousands of
    // tiles: moving them one at a time searches the list for each.
    void setWidgets(const QList<QWidget *> &widgets);
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    int columnsFor(int width) const;

signals:
    // After every pass that placed the tiles: tiles whose looks depend on each other's size follow then,
    // all at once.
    void arranged();

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _maxTileWidth;
    int _tileHeight;
    int _gap;
};

} // namespace tamrik
