#pragma once
// The sign-out question of the selling screen, worded by the number of sales still queued: the plain
// question with a red button, or the warning about unsent invoices with an amber one.
#include <QCoroTask>
#include <QDialog>

namespace tamrik {

class LogoutDialog : public QDialog
{
    Q_OBJECT
public:
    LogoutDialog(int pendingCount, bool english, QWidget *parent = nullptr);
};

// Opens the question inside host's window; true only for the confirm button (Cancel, a tap beside it or
// the window going away give false).
QCoro::Task<bool> askLogout(QWidget *host, int pendingCount);

} // namespace tamrik
