#pragma once
// A scroll area as tall as its content, up to a most: it scrolls, and shows its bar, only beyond that, or
// when its window gives it less. QScrollArea itself keeps the size its content asked for the first time,
// before the theme's font made the lines taller, and caps it at 24 lines. Used by the dialogs whose body
// scrolls (the options picker, the receipt).
#include <QScrollArea>

namespace tamrik {

class FittedScrollArea : public QScrollArea
{
public:
    explicit FittedScrollArea(int maxHeight, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    // The content's new size asks its dialog for room again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _maxHeight;
};

} // namespace tamrik
