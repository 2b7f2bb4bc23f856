#pragma once
// One in-window modal dialog: a scrim over the whole window that takes every click beside the dialog,
// with the dialog centred on it. Made by WindowOverlay::openDialog.
#include "components/window_overlay.h"

#include <QPointer>
#include <QWidget>

#include <QDialog>

namespace tamrik {

class ModalLayer : public QWidget
{
    Q_OBJECT
public:
    ModalLayer(QWidget *window, QDialog *dialog, ModalOptions options);
    QDialog *dialog() const { return _dialog; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeDialog();

    QPointer<QDialog> _dialog;
    ModalOptions _options;
};

} // namespace tamrik
