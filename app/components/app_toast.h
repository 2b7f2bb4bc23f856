#pragma once
// The one short-lived message of the program: a card at the top centre of the window, red for errors and
// green otherwise, above every page and dialog. It leaves by itself or on a tap; callers never wait for it.
#include <QString>

class QWidget;

namespace tamrik {

class WindowOverlay;

constexpr int kToastSlideMs = 240;
constexpr int kToastLifeMs = 2600;
constexpr int kToastSlideDistance = 24;
constexpr int kToastMaxWidth = 460;

// Durations every new toast takes; tests shorten them.
struct ToastDurations {
    int slideMs = kToastSlideMs;
    int lifeMs = kToastLifeMs;
};
ToastDurations &toastDurations();

// Shows the message on the overlay of context's window; nothing when context is null.
void showAppToast(QWidget *context, const QString &message, bool error = false);
// The same on an overlay captured earlier (before a dialog closed or a page went away); nothing when null.
void showAppToastOn(WindowOverlay *overlay, const QString &message, bool error = false);

} // namespace tamrik
