/*
 * Supplies test fixtures: JSON text turned into an object, and a scoped change of the process-wide
 * language.
 */
#pragma once
#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamrik::test {

inline QJsonObject obj(const char *json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // A broken fixture aborts the test program, since qFatal does not return.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture JSON: %s", json);
    return doc.object();
}

// Sets the process-wide language for one test and restores it after.
class LanguageScope
{
public:
    // The old pointer is saved before the body replaces it; a null code means no language.
    explicit LanguageScope(const char *code) : _saved(globalLocalizations)
    {
        globalLocalizations = code ? &lookupAppLocalizations(QString::fromLatin1(code)) : nullptr;
    }
    ~LanguageScope() { globalLocalizations = _saved; }

private:
    const AppLocalizations *_saved;
};

} // namespace tamrik::test
