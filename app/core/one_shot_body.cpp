#include "core/one_shot_body.h"

#include <QNetworkReply>

#include <cstring>

namespace tamrik {

OneShotBody::OneShotBody(QByteArray bytes, int resendsWithoutAnswer, QObject *parent)
    : QIODevice(parent), _bytes(std::move(bytes)), _rewindsGranted(resendsWithoutAnswer)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void OneShotBody::watch(QNetworkReply *reply)
{
    // Qt delivers an answer's headers to this thread before it asks the body to rewind for it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] { ++_rewindsGranted; });
}

bool OneShotBody::seek(qint64 pos)
{
    if (pos < QIODevice::pos() && !takeRewind())
        return false;
    return QIODevice::seek(pos);
}

bool OneShotBody::reset()
{
    // Qt resets a body only to send it again, so even an empty or unread body needs a granted rewind.
    return takeRewind() && QIODevice::seek(0);
}

bool OneShotBody::takeRewind()
{
    if (_rewindsGranted == 0)
        return false;
    --_rewindsGranted;
    return true;
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, qint64(_bytes.size()) - pos());
    if (n <= 0)
        return 0;
    std::memcpy(data, _bytes.constData() + pos(), size_t(n));
    return n;
}

qint64 OneShotBody::writeData(const char *, qint64)
{
    return -1;
}

} // namespace tamrik
