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

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _maxTileWidth;
    int _tileHeight;
    int _gap;
};

} // namespace tamrik
