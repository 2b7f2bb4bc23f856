#pragma once
// Entries of the customer-display window. The window's root (CustomerDisplayApp) draws the snapshot and
// follows the cashier window's updates.
#include <QJsonObject>

namespace tamrik {

class Engine;

void runCustomerDisplayWindow(Engine &engine, qint64 windowId, const QJsonObject &args);

} // namespace tamrik

// The presentation-display entry of Android terminals; nothing starts it on the desktop.
extern "C" void secondaryDisplayMain();
