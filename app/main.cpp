// The one exported entry of the application library; the composition lives in startup/.
#include "core/detached_task.h"
#include "engine/engine.h"
#include "startup/app_main.h"

extern "C" Q_DECL_EXPORT int tamrik_app_main(tamrik::Engine *engine)
{
    if (!engine)
        return 1;
    tamrik::startDetached(tamrik::main(*engine));
    return 0;
}
