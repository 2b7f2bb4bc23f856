/*
 * Downloads a pair of HTML templates and a version text into one folder and reads the templates
 * back as UTF-8. Callers of sync() share one run: the first creates a Flight, later ones wait on
 * its signal until _run() marks it done. A run asks for the remote version first and fetches the
 * pair when a file is missing or the version differs. The version file is written last, so a run
 * that breaks off while writing a template leaves the old version in place.
 */
#include "printing/template_cache.h"

#include "core/api_client.h"
#include "core/detached_task.h"
#include "engine/atomic_file.h"
#include "engine/private_files.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringDecoder>

#include <stdexcept>

namespace tamrik {

TemplateCache *globalTemplateCache = nullptr;

namespace {

// A version's text form: strings as they are, numbers in decimal form, missing or null as "null".
QString versionText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // The array wrapper lets Qt's JSON writer format the number, then the brackets are cut off: 3
    // is written as "[3]" and comes back as "3".
    if (value.isDouble())
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

std::optional<QString> readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // With the stateless flag a sequence cut off at the end of the file counts as an error. The
    // conversion runs on the assignment to QString, so hasError() has to be asked after it.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// One synchronisation and the callers that wait for it.
struct TemplateCache::Flight : QObject {
    Q_OBJECT
public:
    bool done = false;
signals:
    void finished();
};

TemplateCache::TemplateCache(ApiClient &api) : _api(api) {}
TemplateCache::~TemplateCache() = default;

QString TemplateCache::defaultDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/templates");
}

QCoro::Task<void> TemplateCache::sync()
{
    if (!_inFlight) {
        auto flight = std::make_shared<Flight>();
        // Stored before the run starts, so a run that ends at once clears this slot instead of
        // leaving a finished flight in it. In that case _waitFor() below gets null and completes
        // at once.
        _inFlight = flight;
        startDetached(_run(flight));
    }
    return _waitFor(_inFlight);
}

QCoro::Task<void> TemplateCache::_run(std::shared_ptr<Flight> flight)
{
    co_await _syncOnce();
    // The flag is set and the slot cleared before the signal. A waiter that resumes and calls
    // sync() again therefore starts a new run rather than joining the ended one.
    flight->done = true;
    if (_inFlight == flight)
        _inFlight.reset();
    emit flight->finished();
}

QCoro::Task<void> TemplateCache::_waitFor(std::shared_ptr<Flight> flight)
{
    // The signal is not repeated, so a flight that has already ended must be caught here or the
    // caller would wait forever.
    if (!flight || flight->done)
        co_return;
    co_await qCoro(flight.get(), &Flight::finished);
}

std::optional<QString> TemplateCache::_templatesDir()
{
    if (!_dir)
        _dir = defaultDir();
    // A failure is not remembered: _dir keeps the path and the next call tries again.
    if (!makePrivateDir(*_dir))
        return std::nullopt;
    return _dir;
}

QString TemplateCache::_file(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

std::optional<QString> TemplateCache::cachedTemplate(const QString &kind)
{
    // The kind names a file: nothing but the two templates is ever read.
    if (kind != QStringLiteral("tax") && kind != QStringLiteral("normal"))
        return std::nullopt;
    const std::optional<QString> dir = _templatesDir();
    if (!dir)
        return std::nullopt;
    return readUtf8(_file(*dir, kind + QStringLiteral(".html")));
}

bool TemplateCache::_writeIfString(const QString &file, const QJsonValue &value)
{
    // A missing, empty or non-string field leaves the file already on disk as it is.
    if (!value.isString() || value.toString().isEmpty())
        return false;
    _atomicWrite(file, value.toString());
    return true;
}

void TemplateCache::_atomicWrite(const QString &file, const QString &text)
{
    // The exception ends the run before the version is recorded, so the next run still compares
    // against the old one.
    if (!writeFileAtomically(file, text.toUtf8()))
        throw std::runtime_error("template file not written");
}

QCoro::Task<void> TemplateCache::_syncOnce()
{
    try {
        const std::optional<QString> resolved = _templatesDir();
        if (!resolved)
            co_return;
        const QString dir = *resolved;
        const QString versionFile = _file(dir, QStringLiteral("version.txt"));
        const QString local = readUtf8(versionFile).value_or(QString()).trimmed();
        const bool bothPresent = QFile::exists(_file(dir, QStringLiteral("tax.html"))) &&
                                 QFile::exists(_file(dir, QStringLiteral("normal.html")));

        QString remote;
        try {
            const QJsonValue answer = co_await _api.getData(QStringLiteral("/print/templates/version"));
            if (answer.isObject())
                remote = versionText(answer.toObject().value(QStringLiteral("version")));
        } catch (...) {
            // No usable answer: the remote version stays empty.
        }
        // A local "7" and a remote number 7 both read "7", so nothing is downloaded. If either
        // template is missing, the fetch goes ahead whatever the versions say.
        if (bothPresent && !remote.isEmpty() && remote == local)
            co_return;
        // Without a remote version there is nothing to compare, so a complete pair on disk is
        // kept. An object that lacks the field gives "null", which is not empty and does not end
        // the run here.
        if (bothPresent && remote.isEmpty())
            co_return;

        const QJsonValue pairAnswer = co_await _api.getData(QStringLiteral("/print/templates"));
        if (!pairAnswer.isObject())
            co_return;
        const QJsonObject pair = pairAnswer.toObject();
        const QJsonValue version = pair.value(QStringLiteral("version"));
        // The version that comes with the pair wins over the earlier answer, which fills in only
        // when the pair carries none.
        const QString newVersion = version.isUndefined() || version.isNull() ? remote : versionText(version);
        _writeIfString(_file(dir, QStringLiteral("tax.html")), pair.value(QStringLiteral("tax_html")));
        _writeIfString(_file(dir, QStringLiteral("normal.html")), pair.value(QStringLiteral("normal_html")));
        if (!newVersion.isEmpty() && QFile::exists(_file(dir, QStringLiteral("tax.html"))) &&
            QFile::exists(_file(dir, QStringLiteral("normal.html"))))
            _atomicWrite(versionFile, newVersion);
    } catch (...) {
        // A failed synchronisation is silent; the next one tries again.
    }
}

} // namespace tamrik

#include "template_cache.moc"
