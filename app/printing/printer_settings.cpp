#include "printing/printer_settings.h"

#include <QList>

#include <utility>

namespace tamrik {

namespace {

template <typename E> struct Named {
    E value;
    const char *name;
    const char *english;
    const char *arabic;
};

const QList<Named<PrintFormat>> &formats()
{
    static const QList<Named<PrintFormat>> table = {
        {PrintFormat::thermal, "thermal", "Thermal (58/80mm)", "حراري (58/80مم)"},
        {PrintFormat::a4, "a4", "A4 paper", "ورق A4"},
    };
    return table;
}

const QList<Named<A4Format>> &a4Formats()
{
    static const QList<Named<A4Format>> table = {
        {A4Format::simplified, "simplified", "Simplified invoice", "فاتورة مبسّطة"},
        {A4Format::normal, "normal", "Standard invoice", "فاتورة عادية"},
    };
    return table;
}

const QList<Named<PrinterBackend>> &backends()
{
    static const QList<Named<PrinterBackend>> table = {
        {PrinterBackend::system, "system", "System (default printer)", "النظام (الطابعة الافتراضية)"},
        {PrinterBackend::network, "network", "Network printer (IP)", "طابعة شبكة (IP)"},
        {PrinterBackend::bluetooth, "bluetooth", "Bluetooth printer", "طابعة بلوتوث"},
        {PrinterBackend::bluetoothLe, "bluetoothLe", "Bluetooth LE printer", "طابعة بلوتوث BLE"},
        {PrinterBackend::terminal, "terminal", "Terminal built-in printer", "طابعة الجهاز المدمجة"},
    };
    return table;
}

const QList<Named<PaperWidth>> &widths()
{
    static const QList<Named<PaperWidth>> table = {
        {PaperWidth::mm58, "mm58", "58 mm", "58 مم"},
        {PaperWidth::mm80, "mm80", "80 mm", "80 مم"},
    };
    return table;
}

template <typename E> const Named<E> &entry(const QList<Named<E>> &table, E value)
{
    for (const auto &e : table)
        if (e.value == value)
            return e;
    return table.front();
}

template <typename E> std::optional<E> named(const QList<Named<E>> &table, const QString &name)
{
    for (const auto &e : table)
        if (name == QLatin1String(e.name))
            return e.value;
    return std::nullopt;
}

bool englishTexts();

template <typename E> QString labelOf(const QList<Named<E>> &table, E value)
{
    const auto &e = entry(table, value);
    return QString::fromUtf8(englishTexts() ? e.english : e.arabic);
}

} // namespace

QString nameOf(PrintFormat v)
{
    return QLatin1String(entry(formats(), v).name);
}
QString nameOf(A4Format v)
{
    return QLatin1String(entry(a4Formats(), v).name);
}
QString nameOf(PrinterBackend v)
{
    return QLatin1String(entry(backends(), v).name);
}
QString nameOf(PaperWidth v)
{
    return QLatin1String(entry(widths(), v).name);
}

std::optional<PrintFormat> printFormatNamed(const QString &name)
{
    return named(formats(), name);
}
std::optional<A4Format> a4FormatNamed(const QString &name)
{
    return named(a4Formats(), name);
}
std::optional<PrinterBackend> printerBackendNamed(const QString &name)
{
    return named(backends(), name);
}
std::optional<PaperWidth> paperWidthNamed(const QString &name)
{
    return named(widths(), name);
}

QString label(PrintFormat v)
{
    return labelOf(formats(), v);
}
QString label(A4Format v)
{
    return labelOf(a4Formats(), v);
}
QString label(PrinterBackend v)
{
    return labelOf(backends(), v);
}
QString label(PaperWidth v)
{
    return labelOf(widths(), v);
}

int dots(PaperWidth width)
{
    return width == PaperWidth::mm58 ? 384 : 576;
}

PrinterSettings PrinterSettings::copyWith(const Changes &c) const
{
    PrinterSettings s = *this;
    s.format = c.format.value_or(format);
    s.a4Format = c.a4Format.value_or(a4Format);
    s.a4PrinterName = c.a4PrinterName.value_or(a4PrinterName);
    s.backend = c.backend.value_or(backend);
    s.paperWidth = c.paperWidth.value_or(paperWidth);
    s.openDrawer = c.openDrawer.value_or(openDrawer);
    s.host = c.host.value_or(host);
    s.port = c.port.value_or(port);
    s.btAddress = c.btAddress.value_or(btAddress);
    s.btName = c.btName.value_or(btName);
    return s;
}

SecondaryPrinterConfig SecondaryPrinterConfig::copyWith(const Changes &c) const
{
    SecondaryPrinterConfig s = *this;
    s.enabled = c.enabled.value_or(enabled);
    s.backend = c.backend.value_or(backend);
    s.paperWidth = c.paperWidth.value_or(paperWidth);
    s.host = c.host.value_or(host);
    s.port = c.port.value_or(port);
    return s;
}

PrinterSettings SecondaryPrinterConfig::toPrinterSettings() const
{
    PrinterSettings s;
    s.format = PrintFormat::thermal;
    s.a4Format = A4Format::simplified;
    s.a4PrinterName = QString();
    s.openDrawer = false;
    s.backend = backend;
    s.paperWidth = paperWidth;
    s.host = host;
    s.port = port;
    s.btAddress = btAddress;
    s.btName = btName;
    s.bleId = bleId;
    s.bleName = bleName;
    s.bleService = bleService;
    s.bleChar = bleChar;
    return s;
}

namespace {
bool englishTexts()
{
    return false; // TODO(l10n): read currentTexts once it lands
}
} // namespace

} // namespace tamrik
