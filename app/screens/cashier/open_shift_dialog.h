#pragma once
// The dialog that opens the cashier's shift with the cash found in the drawer. showOpenShiftDialog
// (shift_dialogs.h) hosts it in the window; the shift itself is the controller's.
#include <QDialog>
#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;

namespace tamrik {

class PosController;
class WindowOverlay;

class OpenShiftDialog : public QDialog
{
    Q_OBJECT
public:
    // overlay: where a refusal is shown, taken before the dialog opened so it outlives the dialog.
    OpenShiftDialog(std::shared_ptr<PosController> controller, QPointer<WindowOverlay> overlay, bool english,
                    QWidget *parent = nullptr);

    QLineEdit *floatField() const { return _float; }
    // "Open shift": opens with the field's number (0 when it does not read), then closes; a refusal
    // becomes a red toast after the close. Every press goes to the controller, which ignores overlaps.
    void _submit();

private:
    std::weak_ptr<PosController> _controller;
    QPointer<WindowOverlay> _overlay;
    QLineEdit *_float = nullptr;
    QPushButton *_confirm = nullptr;
};

} // namespace tamrik
