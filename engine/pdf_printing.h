#pragma once
// Printing of ready PDF documents on system printers: the installed printers, a direct print, the system
// print dialog, the printer picker, and saving or sharing the bytes. Pages are printed at their own size.
// Operations throw PdfPrintingError when the platform cannot serve them at all.
#include "engine/engine_export.h"
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tamrik {

class PdfPrintingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct InstalledPrinter {
    QString url;  // the system identifier
    QString name; // display name; the url when the system has none
    bool isDefault = false;
};

class TAMRIK_ENGINE_EXPORT PdfPrinting : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<QList<InstalledPrinter>> listPrinters() = 0;
    // true when the system accepted the job.
    virtual QCoro::Task<bool> printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName) = 0;
    // Opens the system print dialog; true when the user printed, false when cancelled or failed.
    virtual QCoro::Task<bool> printWithDialog(QByteArray pdf, QString documentName) = 0;
    // none when the user chose nothing.
    virtual QCoro::Task<std::optional<InstalledPrinter>> pickPrinter() = 0;
    // Saves (or shares, where the platform shares) the bytes under fileName; true when that happened.
    virtual QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) = 0;
};

} // namespace tamrik
