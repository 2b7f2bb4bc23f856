#pragma once
// The start-up hands the controller a way to start the A4 template synchronisation without making the
// controller depend on the template cache itself. Unset until the cache exists.
#include <functional>

namespace tamrik {

void setTemplateSyncStarter(std::function<void()> starter);
// Starts the synchronisation without waiting when a starter is set; otherwise does nothing.
void startTemplateSync();

} // namespace tamrik
