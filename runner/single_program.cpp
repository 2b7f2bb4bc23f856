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

const QByteArray kBroughtToFront = QByteArrayLiteral("front\n");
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
    : QObject(parent), _socketPath(QDir(folder).filePath(kSocketName))
{
    const QString lockPath = QDir(folder).filePath(kLockFileName);
    if (!makePrivateDir(folder)) {
        logLockFailure(lockPath, QStringLiteral("the folder cannot be made"));
        return;
    }
    // Close-on-exec: a child the program starts (the browser, lp) must not keep the lock after it ends.
    _lock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_lock < 0) {
        logLockFailure(lockPath, errorText(errno));
        return;
    }
    if (::flock(_lock, LOCK_EX | LOCK_NB) == 0)
        return;
    const int error = errno;
    ::close(_lock);
    _lock = -1;
    if (error == EWOULDBLOCK)
        _elsewhere = true;
    else
        logLockFailure(lockPath, errorText(error));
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
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            _waiting.append(socket);
        }
        answerWaiting();
    });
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
    if (_window->isMinimized())
        _window->showNormal();
    _window->raise();
    _window->activateWindow();
    for (const QPointer<QLocalSocket> &socket : std::exchange(_waiting, {})) {
        if (!socket)
            continue;
        socket->write(kBroughtToFront);
        socket->disconnectFromServer();
    }
}

bool SingleProgram::bringFirstToFront(std::chrono::milliseconds wait) const
{
    const QDeadlineTimer deadline(wait);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            QByteArray answer;
            while (!answer.endsWith('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
                answer += socket.readAll();
            answer += socket.readAll();
            return answer == kBroughtToFront;
        }
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 0, kConnectRetry.count())));
    }
    return false;
}

} // namespace tamrik
