#pragma once
// The full pages of the signed-in area: the selling screen at the bottom and every page opened from it
// (sales, shifts, settings, the hub's modules) above it. A page opens another with
// PageStack::of(this)->push(page) and goes back with PageStack::of(this)->pop(this).
#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace tamrik {

class PageStack : public QStackedWidget
{
    Q_OBJECT
public:
    explicit PageStack(QWidget *root, QWidget *parent = nullptr);

    // The nearest page stack above widget, or nullptr.
    static PageStack *of(QWidget *widget);

    // Shows page above the current one; the stack owns it.
    void push(QWidget *page);
    // Removes page and every page above it and shows the one below; the root page never goes.
    void pop(QWidget *page);
    QWidget *top() const { return currentWidget(); }
    int depth() const { return count(); }

signals:
    void pageShown(QWidget *page);

private:
    QWidget *_root;
};

} // namespace tamrik
