#pragma once
// The pages behind the module hub's routes ("/sales", "/returns"...), each made over the hub's scope. A
// route without a page here opens the placeholder page under its card's title.
#include "screens/cashier/pos_scope.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace tamrik {

using HomePage = std::function<QWidget *(PosScope scope)>;

const QHash<QString, HomePage> &homeRoutes();

} // namespace tamrik
