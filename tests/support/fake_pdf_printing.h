#pragma once
// A PDF printing service for tests: a printer list it answers after an optional delay, set outcomes for
// direct prints, the dialog, the picker and share-or-save, and a record of every call.
#include "engine/pdf_printing.h"

#include "engine/waits.h"

#include <chrono>
#include <functional>
#include <optional>

namespace tamrik::test {

class FakePdfPrinting : public PdfPrinting
{
public:
    struct Job {
        std::optional<InstalledPrinter> printer; // none: through the dialog
        QByteArray pdf;
        QString documentName;
    };

    QList<InstalledPrinter> printers;
    std::chrono::milliseconds listDelay{0};
    bool listFails = false;
    bool directOutcome = true;
    bool dialogOutcome = true;
    bool printFails = false; // direct prints and the dialog throw
    std::optional<InstalledPrinter> picked;
    bool pickFails = false;
    bool shareOutcome = true;
    bool shareFails = false;            // share-or-save throws
    std::function<void()> whileSharing; // runs as the save dialog would open

    int listCalls = 0;
    int listsEnded = 0; // a listing outwaited by its caller still ends later
    int pickCalls = 0;
    QList<Job> jobs;
    QList<Job> shared; // documentName: the file name offered

    QCoro::Task<QList<InstalledPrinter>> listPrinters() override
    {
        ++listCalls;
        if (listDelay.count() > 0)
            co_await sleepFor(listDelay);
        ++listsEnded;
        if (listFails)
            throw PdfPrintingError("no print system");
        co_return printers;
    }
    QCoro::Task<bool> printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName) override
    {
        jobs.append({printer, pdf, documentName});
        if (printFails)
            throw PdfPrintingError("spooler gone");
        co_return directOutcome;
    }
    QCoro::Task<bool> printWithDialog(QByteArray pdf, QString documentName) override
    {
        jobs.append({std::nullopt, pdf, documentName});
        if (printFails)
            throw PdfPrintingError("spooler gone");
        co_return dialogOutcome;
    }
    QCoro::Task<std::optional<InstalledPrinter>> pickPrinter() override
    {
        ++pickCalls;
        if (pickFails)
            throw PdfPrintingError("no print system");
        co_return picked;
    }
    QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) override
    {
        shared.append({std::nullopt, pdf, fileName});
        if (whileSharing)
            whileSharing();
        if (shareFails)
            throw PdfPrintingError("disk full");
        co_return shareOutcome;
    }
};

} // namespace tamrik::test
