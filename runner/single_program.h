#pragma once
// One Tamrik POS per user on Linux. The first start holds an flock on a lock file in the app-data folder,
// which the kernel lets go of however the process ends, so a killed program leaves no lock behind; beside it
// the first start listens for later ones. A later start asks it to bring its window to the front and ends.
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace tamrik {

class SingleProgram : public QObject
{
    Q_OBJECT
public:
    static inline const QString kLockFileName = QStringLiteral("tamrik_pos.lock");
    static inline const QString kSocketName = QStringLiteral("tamrik_pos.socket");

    // Takes the lock in folder, made private when missing.
    explicit SingleProgram(const QString &folder, QObject *parent = nullptr);
    ~SingleProgram() override;

    // Another program holds the lock. When the lock cannot be taken at all (no folder, no file), this start
    // runs as the only one: refusing it would leave the shop without a till.
    bool runsElsewhere() const { return _elsewhere; }
    // First start: every later start gets window brought to the front, once it is shown, and an answer.
    void serve(QWidget *window);
    // Later start: asks the first program to bring its window to the front; true when it did so within wait.
    // Blocks: it runs before this start has any event loop.
    bool bringFirstToFront(std::chrono::milliseconds wait) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answerWaiting();

    QString _socketPath;
    int _lock = -1;
    bool _elsewhere = false;
    QLocalServer *_server = nullptr;
    QPointer<QWidget> _window;
    QList<QPointer<QLocalSocket>> _waiting;
};

} // namespace tamrik
