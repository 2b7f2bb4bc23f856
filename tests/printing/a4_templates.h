#pragma once
// The A4 invoice templates of the tests: the reviewed fixture files, and putting a template straight into
// the template cache's folder as a synchronisation would.
#include "printing/template_cache.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace tamrik::test {

// The text of tests/fixtures/a4/<name>; empty when it cannot be read.
inline QString a4FixtureTemplate(const char *name)
{
    QFile file(QStringLiteral(TAMRIK_FIXTURES_DIR "/a4/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// kind: "tax" or "normal".
inline void putA4Template(const QString &kind, const QString &html)
{
    const QString dir = TemplateCache::defaultDir();
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(kind + QStringLiteral(".html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html.toUtf8());
}

} // namespace tamrik::test
