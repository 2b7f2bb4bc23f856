#include "screens/home_routes.h"

namespace tamrik {

const QHash<QString, HomePage> &homeRoutes()
{
    static const QHash<QString, HomePage> routes{};
    return routes;
}

} // namespace tamrik
