#pragma once
// Offering a newer version to the cashier: the selling screen starts the check each time it is built and
// does not wait for it. Nothing shows when there is no newer valid version or the check fails.
#include <QCoroTask>

#include <memory>

class QWidget;

namespace tamrik {

class UpdateService;

// Checks the update feed with a new UpdateService and, when it offers an update and host is still there,
// shows the update dialog over host's window; completes when the dialog closes.
QCoro::Task<void> checkAndPromptUpdate(QWidget *host);
// The same over a given service (tests script one).
QCoro::Task<void> checkAndPromptUpdate(QWidget *host, std::shared_ptr<UpdateService> service);

} // namespace tamrik
