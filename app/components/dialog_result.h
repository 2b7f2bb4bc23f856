#pragma once
// Awaiting an in-window dialog: completes with the result code of finished(), or with none when the
// dialog is destroyed first (the window went away), so an awaiting task never hangs.
#include <QCoroTask>
#include <optional>

class QDialog;

namespace tamrik {

QCoro::Task<std::optional<int>> dialogFinished(QDialog *dialog);

} // namespace tamrik
