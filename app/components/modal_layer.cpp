#include "components/modal_layer.h"

#include "theme/app_theme.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tamrik {

namespace {
constexpr int kScrimMargin = 16;

// Whatever a dialog draws up to its edges (a header band, a scroll bar, its square background) stops at its
// rounded corners.
void roundCorners(QWidget *dialog)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(dialog->rect()), AppTheme::kDialogRadius, AppTheme::kDialogRadius);
    dialog->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
} // namespace

// A sub-window keeps Tab and Backtab going round its own children: focus never walks out of the dialog onto
// the page behind the scrim.
ModalLayer::ModalLayer(QWidget *window, QDialog *dialog, ModalOptions options)
    : QWidget(window, Qt::SubWindow), _dialog(dialog), _options(options)
{
    setObjectName(QStringLiteral("modalLayer"));
    setAttribute(Qt::WA_NoMousePropagation);
    // The dialog becomes a plain child widget: it lives inside the window, not in a window of its own.
    dialog->setParent(this, Qt::Widget);
    dialog->setAutoFillBackground(true);
    dialog->installEventFilter(this);
    setGeometry(window->rect());
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 115));
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (_dialog && _options.dismissOnScrimClick && !_dialog->geometry().contains(event->position().toPoint()))
        _dialog->reject();
}

void ModalLayer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalLayer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void ModalLayer::resizeEvent(QResizeEvent *)
{
    placeDialog();
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _dialog && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        placeDialog();
    if (watched == _dialog && event->type() == QEvent::Resize && !_options.fillWindow)
        roundCorners(_dialog);
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::placeDialog()
{
    if (!_dialog)
        return;
    if (_options.fillWindow) {
        _dialog->setGeometry(rect());
        return;
    }
    const QSize room = size() - QSize(2 * kScrimMargin, 2 * kScrimMargin);
    QSize wanted = _dialog->sizeHint().expandedTo(_dialog->minimumSizeHint());
    if (_dialog->minimumWidth() > 0)
        wanted.setWidth(qMax(wanted.width(), _dialog->minimumWidth()));
    const QSize s = wanted.boundedTo(room.expandedTo(QSize(1, 1)));
    _dialog->resize(s);
    int top = (height() - s.height()) / 2;
    if (QWidget *kept = _options.keepInSight; kept && kept->isVisible()) {
        const int keptBottom = kept->mapTo(parentWidget(), QPoint(0, kept->height())).y();
        const int roomBelow = height() - keptBottom;
        if (top < keptBottom && roomBelow >= s.height() + 2 * kScrimMargin)
            top = keptBottom + (roomBelow - s.height()) / 2;
    }
    _dialog->move((width() - s.width()) / 2, top);
}

} // namespace tamrik
