#pragma once
// The raw-printing channel "tamrik/printer" on the main engine's messenger. Its one method "printRaw"
// takes {"bytes": byte array, "printer": text or null} and writes the bytes, untouched, as one RAW job:
// to the named or default CUPS destination through `lp`, or, when TAMRIK_RAW_SPOOL_DIR is set, to a new
// file in that folder. Answers true, or the error "bad_args", "no_data" or "print_failed".
#include "engine/method_result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace tamrik {

class Messenger;

class RawPrintChannel : public QObject
{
    Q_OBJECT
public:
    static inline const QString channelName = QStringLiteral("tamrik/printer");

    explicit RawPrintChannel(Messenger &messenger, QObject *parent = nullptr);
    ~RawPrintChannel() override;

private:
    void spoolToDirectory(const QString &dir, const QByteArray &bytes, MethodResult result);
    void spoolToCups(const QString &printer, const QByteArray &bytes, MethodResult result);

    Messenger &_messenger;
    int _jobs = 0;
};

} // namespace tamrik
