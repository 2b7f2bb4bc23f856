#pragma once
// The dialog that closes the cashier's shift: the shift's figures, the cash the drawer should hold, the
// counted cash and what the count differs by. showCloseShiftDialog (shift_dialogs.h) prepares and hosts it.
#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamrik {

class PosController;
class WindowOverlay;

// How a count compares with the expected cash, decided in whole cents so that one cent always shows.
struct DrawerDifference {
    enum class Kind { Match, Surplus, Shortage };
    Kind kind = Kind::Match;
    double amount = 0; // |difference| in riyals, whole cents; 0 for a match
};
DrawerDifference drawerDifference(double counted, double expected);

class CloseShiftDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 380;

    // pendingCash: what the sales still in the offline queue put into the drawer, read once before opening.
    CloseShiftDialog(std::shared_ptr<PosController> controller, QPointer<WindowOverlay> overlay, double pendingCash,
                     bool english, QWidget *parent = nullptr);

    // The shift's current figures plus the pending cash.
    double expected() const;
    QLineEdit *countedField() const { return _counted; }
    // "Close shift" with the counted cash; closes, then a refusal becomes a red toast.
    void _submit();

private:
    void rebuild();
    void fitContent();
    QString t(const char16_t *english, const char16_t *arabic) const;

    std::weak_ptr<PosController> _controller;
    QPointer<WindowOverlay> _overlay;
    double _pendingCash;
    bool _english;
    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_figures = nullptr;
    QLineEdit *_counted = nullptr;
    QLabel *_difference = nullptr;
    QPushButton *_confirm = nullptr;
};

} // namespace tamrik
