/*
 * Keeps one process-wide callback in a function-local static, created on first use; setting it
 * again replaces it.
 */
#include "state/pos_template_sync.h"

namespace tamrik {

namespace {
std::function<void()> &starter()
{
    static std::function<void()> fn;
    return fn;
}
} // namespace

void setTemplateSyncStarter(std::function<void()> fn)
{
    starter() = std::move(fn);
}

void startTemplateSync()
{
    if (starter())
        starter()();
}

} // namespace tamrik
