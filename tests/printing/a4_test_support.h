#pragma once
// What the A4 printer's tests share: the process-wide template cache over the test back office, with
// templates put straight into its folder, and the conversions' browser chosen per test.
#include "printing/a4_printer.h"
#include "printing/a4_templates.h"
#include "printing/html_to_pdf.h"
#include "printing/template_cache.h"
#include "services/service_fixture.h"

#include <QDir>
#include <QFile>

namespace tamrik::test {

class A4Test : public ServiceTest
{
protected:
    std::unique_ptr<TemplateCache> cache;

    void SetUp() override
    {
        ServiceTest::SetUp();
        QDir(TemplateCache::defaultDir()).removeRecursively();
        cache = std::make_unique<TemplateCache>(*api);
        globalTemplateCache = cache.get();
        A4Printer::forgetResolvedPrinter();
        A4Printer::needsTemplate = false;
    }
    void TearDown() override
    {
        globalTemplateCache = nullptr;
        HtmlToPdf::tuning() = {};
        A4Printer::forgetResolvedPrinter();
    }
    static void putTemplate(const QString &kind, const QString &html) { putA4Template(kind, html); }
    static void useBrowser(const QString &path) { HtmlToPdf::tuning().browserPaths = QStringList{path}; }
};

} // namespace tamrik::test
