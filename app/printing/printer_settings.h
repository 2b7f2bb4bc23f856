#pragma once
// The machine's printer configuration: the main printer (receipts, A4 invoices) and the kitchen printer,
// kept in the shared preferences under "printer.*" and "kitchen.*". Loaded and saved by the PrinterManager.
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tamrik {

class Preferences;

// The preferences store refused a write while saving printer settings.
class PrinterSettingsSaveError : public std::runtime_error
{
public:
    explicit PrinterSettingsSaveError(const QString &message);
};

enum class PrintFormat { thermal, a4 };
enum class A4Format { simplified, normal };
enum class PrinterBackend { system, network, bluetooth, bluetoothLe, terminal };
enum class PaperWidth { mm58, mm80 };

// The stored name of each value ("bluetoothLe"), and back; names compare exactly.
QString nameOf(PrintFormat v);
QString nameOf(A4Format v);
QString nameOf(PrinterBackend v);
QString nameOf(PaperWidth v);
std::optional<PrintFormat> printFormatNamed(const QString &name);
std::optional<A4Format> a4FormatNamed(const QString &name);
std::optional<PrinterBackend> printerBackendNamed(const QString &name);
std::optional<PaperWidth> paperWidthNamed(const QString &name);

// The label in the current language (English for the English texts, Arabic otherwise or while unset).
QString label(PrintFormat v);
QString label(A4Format v);
QString label(PrinterBackend v);
QString label(PaperWidth v);

// Printable width in dots.
int dots(PaperWidth width);

struct PrinterSettings {
    PrintFormat format = PrintFormat::thermal;
    A4Format a4Format = A4Format::simplified;
    QString a4PrinterName;
    PrinterBackend backend = PrinterBackend::system;
    PaperWidth paperWidth = PaperWidth::mm80;
    bool openDrawer = false;
    QString host;
    int port = 9100;
    QString btAddress;
    QString btName;
    QString bleId;
    QString bleName;
    QString bleService;
    QString bleChar;

    struct Changes {
        std::optional<PrintFormat> format = {};
        std::optional<A4Format> a4Format = {};
        std::optional<QString> a4PrinterName = {};
        std::optional<PrinterBackend> backend = {};
        std::optional<PaperWidth> paperWidth = {};
        std::optional<bool> openDrawer = {};
        std::optional<QString> host = {};
        std::optional<int> port = {};
        std::optional<QString> btAddress = {};
        std::optional<QString> btName = {};
    };
    // The Bluetooth LE fields are not among the changes: they keep what was loaded.
    PrinterSettings copyWith(const Changes &changes) const;

    // Never fails: a missing or unknown value takes its default, a value of the wrong kind resets the record.
    static QCoro::Task<PrinterSettings> load(Preferences &store);
    static QCoro::Task<PrinterSettings> load();
    // Writes every key in table order; throws PrinterSettingsSaveError when the store cannot be written.
    QCoro::Task<> save(Preferences &store) const;
    QCoro::Task<> save() const;

    bool operator==(const PrinterSettings &) const = default;
};

struct SecondaryPrinterConfig {
    bool enabled = false;
    PrinterBackend backend = PrinterBackend::network;
    PaperWidth paperWidth = PaperWidth::mm80;
    QString host;
    int port = 9100;
    QString btAddress;
    QString btName;
    QString bleId;
    QString bleName;
    QString bleService;
    QString bleChar;

    struct Changes {
        std::optional<bool> enabled = {};
        std::optional<PrinterBackend> backend = {};
        std::optional<PaperWidth> paperWidth = {};
        std::optional<QString> host = {};
        std::optional<int> port = {};
    };
    SecondaryPrinterConfig copyWith(const Changes &changes) const;

    // Always thermal, never the drawer.
    PrinterSettings toPrinterSettings() const;

    static QCoro::Task<SecondaryPrinterConfig> load(Preferences &store);
    static QCoro::Task<SecondaryPrinterConfig> load();
    QCoro::Task<> save(Preferences &store) const;
    QCoro::Task<> save() const;

    bool operator==(const SecondaryPrinterConfig &) const = default;
};

} // namespace tamrik
