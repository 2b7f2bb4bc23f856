#pragma once
// A row of widgets that wraps onto further lines when the width runs out (chip and button rows).
#include <QList>
#include <QWidget>

namespace tamrik {

class FlowRow : public QWidget
{
public:
    // lineSpacing below 0: the same as spacing.
    explicit FlowRow(int spacing = 8, QWidget *parent = nullptr, int lineSpacing = -1);

    // Takes the widget as a child and places it after the others (mirrored right to left).
    void addItem(QWidget *widget);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QList<QWidget *> _items;
    int _spacing;
    int _lineSpacing;
};

} // namespace tamrik
