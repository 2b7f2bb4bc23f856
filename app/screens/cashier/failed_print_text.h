#pragma once
// The toast text for a receipt or invoice that did not print, shared by the checkout and the reprints.
#include <QString>

class QWidget;

namespace tamrik {

// The A4 template notice while the latest A4 render found no cached template, else the on-screen copy
// notice.
QString failedPrintText(const QWidget *context);

} // namespace tamrik
