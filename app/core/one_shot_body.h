#pragma once
// The body of one service request, which Qt's HTTP layer may read once per answer it receives.
// Qt's HTTP/1 channel sends a request again on its own when the connection closes before any answer
// byte (a kept-alive connection the server has just closed); before that it rewinds the body, and a
// body that refuses to rewind fails the request with ContentReSendError instead. So a rewind is granted
// for an answer that came (a 307 or 308 that Qt follows), and, only where the caller allows it, for
// that many sends again without an answer: a GET may go once more, a POST, PATCH or DELETE never.
// Used by ApiClient for every method, GET included (with an empty body).
#include <QByteArray>
#include <QIODevice>

class QNetworkReply;

namespace tamrik {

class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes, int resendsWithoutAnswer = 0, QObject *parent = nullptr);

    // Answers of reply (its headers arriving) each grant one rewind.
    void watch(QNetworkReply *reply);

    bool isSequential() const override { return false; }
    qint64 size() const override { return _bytes.size(); }
    bool seek(qint64 pos) override;
    bool reset() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool takeRewind();

    QByteArray _bytes;
    int _rewindsGranted = 0;
};

} // namespace tamrik
