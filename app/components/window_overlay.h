#pragma once
// The layers that a window keeps above its pages: in-window modal dialogs, each over its own scrim,
// and on top of everything the toast layer. Installed on the top-level window the first time a widget
// of that window asks for it; dialogs, the toast and anything that must float above pages go through it.
#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace tamrik {

struct ModalOptions {
    // A click on the scrim beside the dialog rejects it.
    bool dismissOnScrimClick = true;
    // The dialog covers the whole window (full-window pages) instead of sitting centred on the scrim.
    bool fillWindow = false;
    // A part of the page that stays in sight above the dialog when the window has the room: the dialog is
    // then centred in the room below it.
    QPointer<QWidget> keepInSight;
};

class WindowOverlay : public QObject
{
    Q_OBJECT
public:
    // The overlay of widget's top-level window, installed on first use; nullptr for a null widget.
    static WindowOverlay *of(QWidget *widget);

    QWidget *window() const { return _window; }
    // The topmost layer; toast entries are its children. It takes clicks only on its children.
    QWidget *toastLayer() const;

    // Hosts dialog inside the window over a scrim and opens it with open() (never exec()). The overlay
    // takes ownership: the dialog and its scrim are deleted after finished() has been delivered.
    void openDialog(QDialog *dialog, ModalOptions options = {});
    // Dialogs now shown in this window, oldest first.
    QList<QDialog *> openDialogs() const;

    // Recomputes the part of the toast layer that takes clicks (its children's geometry).
    void updateToastMask();

signals:
    // A dialog has closed and the focus has gone back beneath it.
    void dialogClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowOverlay(QWidget *window);
    // The layer of the dialog on top, nullptr when none is shown.
    QWidget *topLayer() const;
    void keepFocusInTopDialog(QWidget *old, QWidget *now);
    void raiseLayers();
    void fitLayers();

    QWidget *_window;
    QWidget *_toastLayer = nullptr;
    QList<QPointer<QWidget>> _modalLayers;
};

} // namespace tamrik
