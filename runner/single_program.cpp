/*
 * Lets one start per folder run, by an exclusive flock, and lets later starts reach the holder
 * over a local socket. The constructor takes the lock or sets _elsewhere. The holder calls
 * serve(), which gathers connections in _waiting until the window is visible or the end is
 * announced, then answers them with one line. A later start calls awaitTurn(), which goes round
 * between the lock, the ending file and the socket until one of them decides or the time runs out.
 */
#include "single_program.h"

#include "engine/log.h"
#include "engine/private_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tamrik {
namespace {

// The newline closes an answer: awaitTurn() reads until it sees one.
const QByteArray kBroughtToFront = QByteArrayLiteral("front\n");
const QByteArray kEnding = QByteArrayLiteral("ending\n");
// Between attempts to reach a first program that does not listen yet.
constexpr std::chrono::milliseconds kConnectRetry{50};

void logLockFailure(const QString &path, const QString &why)
{
    logLine(QStringLiteral("[runner] cannot take the single-program lock %1: %2").arg(path, why));
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SingleProgram::SingleProgram(const QString &folder, QObject *parent)
    : QObject(parent), _lockPath(QDir(folder).filePath(kLockFileName)), _socketPath(QDir(folder).filePath(kSocketName)),
      _endingPath(QDir(folder).filePath(kEndingName))
{
    if (!makePrivateDir(folder)) {
        logLockFailure(_lockPath, QStringLiteral("the folder cannot be made"));
        return;
    }
    // Close-on-exec: a child the program starts (the browser, lp) must not keep the lock after it ends.
    _lock = ::open(QFile::encodeName(_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_lock < 0) {
        logLockFailure(_lockPath, errorText(errno));
        return;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of blocking the start.
    if (::flock(_lock, LOCK_EX | LOCK_NB) == 0) {
        QFile::remove(_endingPath); // left by a program that was killed as it ended
        return;
    }
    // Saved first, because close() may change errno.
    const int error = errno;
    ::close(_lock);
    _lock = -1;
    // Only this error proves that another program holds the lock. After any other, _elsewhere
    // stays false and _lock stays -1, so the program runs without a lock.
    if (error == EWOULDBLOCK)
        _elsewhere = true;
    else
        logLockFailure(_lockPath, errorText(error));
}

// Opens the file anew on each try and stores the descriptor only on success, so a failed try
// changes no member. After a success this start counts as the first one and can serve().
bool SingleProgram::takeLock()
{
    const int lock = ::open(QFile::encodeName(_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return false;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return false;
    }
    _lock = lock;
    _elsewhere = false;
    // The earlier program's sign must go, or later starts would take it to mean that this one is
    // ending.
    QFile::remove(_endingPath);
    return true;
}

SingleProgram::~SingleProgram()
{
    if (_lock >= 0)
        ::close(_lock);
}

void SingleProgram::serve(QWidget *window)
{
    if (_elsewhere || _server)
        return;
    _window = window;
    window->installEventFilter(this);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a program that was killed; ours now, as the lock is.
    QLocalServer::removeServer(_socketPath);
    if (!_server->listen(_socketPath)) {
        logLine(QStringLiteral("[runner] later starts cannot reach this one: %1").arg(_server->errorString()));
        return;
    }
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            // A start that gives up frees its socket this way; its QPointer in _waiting turns null
            // and answer() skips it.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            _waiting.append(socket);
        }
        // Once the end is announced, newcomers are told at once. Before that they are answered now
        // if the window is visible, or stay in _waiting until its show event.
        if (_ending)
            answer(std::exchange(_waiting, {}), kEnding);
        else
            answerWaiting();
    });
}

void SingleProgram::announceEnding()
{
    // Without the lock there is nothing to hand on, so no ending file is made. A second call does
    // nothing.
    if (_lock < 0 || _ending)
        return;
    _ending = true;
    // The file's existence is the whole message. A later start can see it even when this program's
    // event loop has stopped and no longer serves the socket.
    QFile ending(_endingPath);
    if (!ending.open(QIODevice::WriteOnly))
        logLine(
            QStringLiteral("[runner] later starts cannot learn that this one is ending: %1").arg(ending.errorString()));
    answer(std::exchange(_waiting, {}), kEnding);
}

void SingleProgram::answer(const QList<QPointer<QLocalSocket>> &sockets, const QByteArray &text)
{
    for (const QPointer<QLocalSocket> &socket : sockets) {
        if (!socket)
            continue;
        socket->write(text);
        // Pushes the answer out now, as the event loop may not turn again while the program is
        // ending.
        socket->flush();
        socket->disconnectFromServer();
    }
}

bool SingleProgram::eventFilter(QObject *watched, QEvent *event)
{
    // After the show has run its course, so that raising it is not undone by it.
    if (watched == _window && event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &SingleProgram::answerWaiting, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void SingleProgram::answerWaiting()
{
    if (!_window || !_window->isVisible() || _waiting.isEmpty())
        return;
    // raise() alone would leave a minimised window minimised.
    if (_window->isMinimized())
        _window->showNormal();
    _window->raise();
    _window->activateWindow();
    answer(std::exchange(_waiting, {}), kBroughtToFront);
}

StartTurn SingleProgram::awaitTurn(std::chrono::milliseconds windowWait, std::chrono::milliseconds endWait)
{
    const QDeadlineTimer windowDeadline(windowWait);
    // Both deadlines count from the start of the call, and this one is never the earlier: waits of
    // 10 s and 30 s give 10 and 30, waits of 20 s and 5 s give 20 and 20.
    const QDeadlineTimer endDeadline(std::max(windowWait, endWait));
    const int slice = int(kConnectRetry.count());
    bool ending = false;
    // The lock is tried between every look: a first program that ends meanwhile hands it on, whatever it
    // answered, and one that ends with its loop already stopped answers nothing.
    while (!takeLock()) {
        // Once seen, ending stays true, so from then on only the longer deadline counts and the
        // socket is no longer tried.
        ending = ending || QFile::exists(_endingPath);
        if (endDeadline.hasExpired() || (!ending && windowDeadline.hasExpired()))
            return ending ? StartTurn::StillEnding : StartTurn::NotShown;
        if (ending) {
            QThread::msleep(ulong(slice));
            continue;
        }
        QLocalSocket socket;
        socket.connectToServer(_socketPath);
        if (!socket.waitForConnected(slice)) {
            QThread::msleep(ulong(slice));
            continue;
        }
        QByteArray answer;
        while (!answer.endsWith('\n') && socket.state() == QLocalSocket::ConnectedState &&
               !windowDeadline.hasExpired() && !QFile::exists(_endingPath)) {
            // A slice without data is used to try the lock. Success must return from here: another
            // takeLock() would open the file again and be refused by the lock this process already
            // holds.
            if (socket.waitForReadyRead(slice))
                answer += socket.readAll();
            else if (takeLock())
                return StartTurn::EarlierEnded;
        }
        answer += socket.readAll();
        if (answer == kBroughtToFront)
            return StartTurn::BroughtToFront;
        // Any other text, such as an empty or cut-off answer, decides nothing and leads to another
        // round.
        ending = ending || answer == kEnding;
    }
    return StartTurn::EarlierEnded;
}

} // namespace tamrik
