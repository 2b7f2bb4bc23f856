#pragma once
// Entries of the customer-display window. Stand-in until the customer-display subsystem lands: the window
// gets an empty root (named "customerDisplayPlaceholder") and shows no order.
#include <QJsonObject>

namespace tamrik {

class Engine;

void runCustomerDisplayWindow(Engine &engine, qint64 windowId, const QJsonObject &args);

} // namespace tamrik

// The presentation-display entry of Android terminals; nothing starts it on the desktop.
extern "C" void secondaryDisplayMain();
