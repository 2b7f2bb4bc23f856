/*
 * Keeps pages as a linear history whose highest index is the one in view: push appends and shows a
 * page, pop cuts back to just below one, and both then announce the page now showing.
 */
#include "components/page_stack.h"

namespace tamrik {

PageStack::PageStack(QWidget *root, QWidget *parent) : QStackedWidget(parent), _root(root)
{
    addWidget(root);
}

PageStack *PageStack::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
    return nullptr;
}

void PageStack::push(QWidget *page)
{
    setCurrentIndex(addWidget(page));
    page->setFocus();
    emit pageShown(page);
}

void PageStack::pop(QWidget *page)
{
    const int at = indexOf(page);
    // -1 is a page not in this stack, 0 the root.
    if (at <= 0)
        return;
    // Deleted later: pop is called from the page's own back button.
    while (count() > at) {
        QWidget *gone = widget(count() - 1);
        removeWidget(gone);
        gone->deleteLater();
    }
    setCurrentIndex(count() - 1);
    emit pageShown(currentWidget());
}

} // namespace tamrik
