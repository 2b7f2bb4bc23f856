/*
 * Stacks modal layers and a masked toast layer as children of one window, and keeps keyboard focus
 * inside the newest visible dialog. Opening a dialog appends its layer to a list ordered by age;
 * closing takes it out, hands the focus back and deletes the layer. That list decides both the
 * stacking and where stray focus returns, so it must change before focus moves. An event filter on
 * the window resizes the layers with it and lifts them again when other widgets are added.
 */
#include "components/window_overlay.h"

#include "components/modal_layer.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QEvent>
#include <QRegion>
#include <QWidget>

namespace tamrik {

namespace {

// Spans the whole window but takes clicks only where one of its entries (a toast card) stands:
// its mask is the union of its visible children, and it hides itself while it has none.
class ToastLayer : public QWidget
{
public:
    explicit ToastLayer(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("toastLayer"));
        setGeometry(window->rect());
        hide();
    }

    void updateMask()
    {
        QRegion region;
        for (QObject *child : children()) {
            auto *w = qobject_cast<QWidget *>(child);
            // isHidden() rather than isVisible(): under a hidden layer no child is visible, so the
            // first card would never count.
            if (w && !w->isHidden() && !w->property("tamrikRemoved").toBool())
                region += w->geometry();
        }
        // An empty region must not reach setMask(): it would clear the mask, and the layer would
        // take clicks across the whole window.
        if (region.isEmpty()) {
            hide();
            return;
        }
        setMask(region);
        if (isHidden())
            show();
        raise();
    }

protected:
    void childEvent(QChildEvent *event) override
    {
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        if (event->removed())
            updateMask();
        QWidget::childEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateMask();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
};

// The field a dialog chose while it showed (where its Enter does its work), else its first Tab stop.
void focusFirstIn(QWidget *container)
{
    // isVisibleTo() judges the field as if the container were shown, so this also works before it
    // is on screen.
    if (QWidget *chosen = container->focusWidget();
        chosen && chosen != container && chosen->isVisibleTo(container) && chosen->isEnabled()) {
        chosen->setFocus(Qt::PopupFocusReason);
        return;
    }
    // The focus chain is a ring through the whole window, so widgets of the pages behind turn up
    // too and are skipped; coming back to container ends the search.
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && w->isVisibleTo(container) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    container->setFocus(Qt::PopupFocusReason);
}

} // namespace

WindowOverlay::WindowOverlay(QWidget *window) : QObject(window), _window(window)
{
    setObjectName(QStringLiteral("windowOverlay"));
    _toastLayer = new ToastLayer(window);
    // Installed after the toast layer exists: its own ChildAdded event would otherwise reach
    // raiseLayers() while _toastLayer is still null.
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &WindowOverlay::keepFocusInTopDialog);
}

QWidget *WindowOverlay::topLayer() const
{
    for (auto it = _modalLayers.crbegin(); it != _modalLayers.crend(); ++it) {
        auto *modal = qobject_cast<ModalLayer *>(it->data());
        if (modal && modal->isVisible() && modal->dialog())
            return modal;
    }
    return nullptr;
}

void WindowOverlay::keepFocusInTopDialog(QWidget *old, QWidget *now)
{
    // Focus that left the application or went to another window, the top dialog or a toast is left
    // alone. The setFocus() calls below re-enter here through focusChanged and stop at this test.
    QWidget *top = topLayer();
    if (!top || !now || now->window() != _window || top->isAncestorOf(now) || _toastLayer->isAncestorOf(now))
        return;
    // A page behind took the focus (a refresh focusing its search field): it goes back to the dialog, where
    // the keys, Esc among them, are meant to go.
    if (old && top->isAncestorOf(old) && old->isVisible())
        old->setFocus(Qt::PopupFocusReason);
    else
        focusFirstIn(static_cast<ModalLayer *>(top)->dialog());
}

WindowOverlay *WindowOverlay::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    if (auto *existing = window->findChild<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowOverlay(window);
}

QWidget *WindowOverlay::toastLayer() const
{
    return _toastLayer;
}

void WindowOverlay::updateToastMask()
{
    // A card shown while the layer is hidden gets no Show event, so the layer's filter stays
    // silent; this call brings the layer up.
    static_cast<ToastLayer *>(_toastLayer)->updateMask();
}

void WindowOverlay::openDialog(QDialog *dialog, ModalOptions options)
{
    // Read before the layer is built and shown, as that can move the focus. A widget of another
    // window is not remembered.
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    if (previousFocus && previousFocus->window() != _window)
        previousFocus = nullptr;
    auto *layer = new ModalLayer(_window, dialog, options);
    _modalLayers.append(layer);
    QPointer<QWidget> guard(layer); // QWidget: it may be half destroyed when the dialog goes
    connect(dialog, &QDialog::finished, layer, [this, guard, previousFocus] {
        if (!guard)
            return;
        // Out of the list first, so the focus may go back beneath it before the layer hides with it.
        _modalLayers.removeAll(guard.data());
        // With dialogs A and B open, closing B leaves A on top: focus returns to the field used in
        // A, or to A's first usable one if that field is gone or hidden.
        if (previousFocus && previousFocus->isVisible())
            previousFocus->setFocus(Qt::PopupFocusReason);
        else if (QWidget *below = topLayer())
            focusFirstIn(static_cast<ModalLayer *>(below)->dialog());
        // Hiding a focused widget makes Qt pass the focus along the chain, perhaps to a page
        // behind, so it is cleared first.
        if (QWidget *focused = QApplication::focusWidget(); focused && guard->isAncestorOf(focused))
            focused->clearFocus();
        guard->hide();
        // Deferred because the dialog is still delivering finished() at this point.
        guard->deleteLater();
        emit dialogClosed();
    });
    // A dialog destroyed without finishing takes its scrim along instead of leaving it over the
    // window.
    connect(dialog, &QObject::destroyed, layer, [guard] {
        if (guard)
            guard->deleteLater();
    });
    // The layer is shown before the dialog opens because topLayer() skips hidden layers: focus
    // entering the new dialog would otherwise be pulled back to the one below.
    layer->show();
    raiseLayers();
    dialog->open();
    focusFirstIn(dialog);
}

QList<QDialog *> WindowOverlay::openDialogs() const
{
    QList<QDialog *> result;
    for (const QPointer<QWidget> &layer : _modalLayers) {
        auto *modal = qobject_cast<ModalLayer *>(layer.data());
        if (modal && modal->isVisible() && modal->dialog() && modal->dialog()->isVisible())
            result.append(modal->dialog());
    }
    return result;
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window) {
        switch (event->type()) {
        case QEvent::Resize:
            fitLayers();
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildPolished: {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            // A newly added child is stacked above its siblings and would cover open dialogs and
            // toasts.
            if (child != _toastLayer && !qobject_cast<ModalLayer *>(child) && child->isWidgetType())
                raiseLayers();
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowOverlay::raiseLayers()
{
    // Layers deleted without finished() leave null entries, which the loop below would
    // dereference. Raising oldest first puts the newest dialog on top, then the toasts above it.
    _modalLayers.removeAll(nullptr);
    for (const QPointer<QWidget> &layer : _modalLayers)
        layer->raise();
    _toastLayer->raise();
}

void WindowOverlay::fitLayers()
{
    for (const QPointer<QWidget> &layer : _modalLayers)
        if (layer)
            layer->setGeometry(_window->rect());
    _toastLayer->setGeometry(_window->rect());
}

} // namespace tamrik
