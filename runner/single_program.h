#pragma once
// One Tamrik POS per user on Linux. The first start holds an flock on a lock file in the app-data folder,
// which the kernel lets go of however the process ends, so a killed program leaves no lock behind; beside it
// the first start listens for later ones. A later start asks it to bring its window to the front and ends;
// when the first is ending (its close has come: it says so with a file beside the lock and to the starts
// waiting for it), or the lock comes free meanwhile, the later start waits for the lock instead and runs.
#include "runner/common/second_start.h"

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
    // Made by a first program whose close has come; a later one that holds the lock removes it.
    static inline const QString kEndingName = QStringLiteral("tamrik_pos.ending");

    // Takes the lock in folder, made private when missing.
    explicit SingleProgram(const QString &folder, QObject *parent = nullptr);
    ~SingleProgram() override;

    // Another program holds the lock. When the lock cannot be taken at all (no folder, no file), this start
    // runs as the only one: refusing it would leave the shop without a till.
    bool runsElsewhere() const { return _elsewhere; }
    // First start: every later start gets window brought to the front, once it is shown, and an answer.
    void serve(QWidget *window);
    // First start: its close has come; later starts are told so and wait for the lock.
    void announceEnding();
    // Later start: asks the first program to bring its window to the front, waiting up to windowWait for
    // it to show; a first that is ending is waited for up to endWait, and its lock taken over. Blocks: it
    // runs before this start has any event loop.
    StartTurn awaitTurn(std::chrono::milliseconds windowWait, std::chrono::milliseconds endWait);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answerWaiting();
    void answer(const QList<QPointer<QLocalSocket>> &sockets, const QByteArray &text);
    bool takeLock();

    QString _lockPath;
    QString _socketPath;
    QString _endingPath;
    int _lock = -1;
    bool _elsewhere = false;
    bool _ending = false;
    QLocalServer *_server = nullptr;
    QPointer<QWidget> _window;
    QList<QPointer<QLocalSocket>> _waiting;
};

} // namespace tamrik
