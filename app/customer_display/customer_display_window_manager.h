#pragma once
// The cashier end of the customer display window: opens it on a monitor other than the primary one, sends it
// every new snapshot of the controller after a short trailing debounce, notices a window that has gone, and
// closes it. One for the process; the start-up hands it the secondary-window and display services.
#include "customer_display/display_snapshot.h"
#include "engine/display_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <optional>

namespace tamrik {

class CustomerDisplayController;
class DisplayService;
class WindowService;

struct DisplayWindowDurations {
    std::chrono::milliseconds debounce{60};     // a burst of publishes sends only its last snapshot
    std::chrono::milliseconds firstPush{350};   // lets the new window's engine install its handler
    std::chrono::milliseconds frameSettle{150}; // between the two frame settings
};

class CustomerDisplayWindowManager : public QObject
{
    Q_OBJECT
public:
    using Durations = DisplayWindowDurations;
    static constexpr QStringView kWindowTitle = u"شاشة العميل — تمريك";
    static constexpr QSize kFallbackSize{1024, 768};

    // The process's manager, created on first use; without services it finds no second screen.
    static CustomerDisplayWindowManager &instance();

    CustomerDisplayWindowManager(WindowService *windows, DisplayService *displays, Durations durations = {},
                                 QObject *parent = nullptr);
    ~CustomerDisplayWindowManager() override;

    void setServices(WindowService *windows, DisplayService *displays);

    // Every connected display; empty when they cannot be listed.
    QCoro::Task<QList<DisplayInfo>> displays();
    // True when a connected display has another id than the primary one; false on any failure.
    QCoro::Task<bool> hasSecondScreen();
    // Opens the window on the display at displayIndex (-1: the first non-primary one), or feeds the open
    // one the controller's current snapshot at once. Nothing without a second display. An open while another
    // is still making the window waits for it and then only feeds it. A failure to create the window raises.
    QCoro::Task<void> open(CustomerDisplayController *controller, int displayIndex);
    // Closes the window and detaches the controller; failures of the close are ignored.
    QCoro::Task<void> close();

    bool isOpen() const { return _windowId.has_value(); }
    std::optional<qint64> windowId() const { return _windowId; }

    // The frame for a display: its visible rectangle (or its full size at 0,0) times its scale factor when
    // that is above 0 and not 1.
    static QRect frameFor(const DisplayInfo &display);

signals:
    // An open that was making the window has ended, with or without one.
    void openSettled();

private:
    QCoro::Task<void> _openNew(QPointer<CustomerDisplayController> controller, int displayIndex);
    QCoro::Task<bool> _hasSecondScreen();
    QCoro::Task<void> _placeOnTargetDisplay(qint64 windowId, int displayIndex);
    void _attach(CustomerDisplayController *controller);
    void _push(const DisplaySnapshot &snapshot);
    void _resetDesktop();
    QCoro::Task<bool> _desktopWindowAlive();
    void _sendPending();

    QPointer<WindowService> _windows;
    QPointer<DisplayService> _displays;
    Durations _durations;
    std::optional<qint64> _windowId;
    QPointer<CustomerDisplayController> _attached;
    QTimer _debounce;
    std::optional<DisplaySnapshot> _pending;
    // While one open makes the window, later ones wait for it and then only feed it.
    bool _opening = false;
};

} // namespace tamrik
