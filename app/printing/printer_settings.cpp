/*
 * Converts printer settings between typed records and preference keys, and gives each enum value
 * its stored name and its label. One table per enum serves both directions, so saving and loading
 * agree on the names. A load starts from a default record and reads key by key through Reader; a
 * save goes key by key through Writer and stops at the first refusal. The connection fields share
 * readLink and writeLink, which tell the two printers apart by key prefix.
 */
#include "printing/printer_settings.h"

#include "core/preferences.h"
#include "l10n/app_localizations.h"

#include <QJsonValue>
#include <QList>

#include <cmath>
#include <limits>

#include <utility>

namespace tamrik {

namespace {

// One row per enum value. The name is what the preferences store, so changing it makes settings
// saved under the old name load as the default; the other two are label texts.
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

// Returns a reference into the table, which is why the tables are static. They need at least one
// row, as an unmatched value gets the front one.
template <typename E> const Named<E> &entry(const QList<Named<E>> &table, E value)
{
    for (const auto &e : table)
        if (e.value == value)
            return e;
    return table.front();
}

// An empty name or another spelling, such as "A4" for "a4", gives nullopt and leaves the default
// to the caller.
template <typename E> std::optional<E> named(const QList<Named<E>> &table, const QString &name)
{
    for (const auto &e : table)
        if (name == QLatin1String(e.name))
            return e.value;
    return std::nullopt;
}

template <typename E> QString labelOf(const QList<Named<E>> &table, E value)
{
    const auto &e = entry(table, value);
    // The language is read at each call, so a label fetched after a switch is in the new language.
    // The Arabic texts need fromUtf8; a Latin-1 conversion would garble them.
    return QString::fromUtf8(globalIsEnglish() ? e.english : e.arabic);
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

// These lookups are plain functions so that their addresses fit the function pointer that
// Reader::choice takes.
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

// A width other than mm58 counts as 80 mm. Both results divide by 8, so a row packed at one bit
// per dot takes 48 or 72 whole bytes.
int dots(PaperWidth width)
{
    return width == PaperWidth::mm58 ? 384 : 576;
}

// A field set in the changes wins even when empty or false: a host set to an empty string clears
// the host, while an absent one keeps it. With only port = 9101 set, no other field changes.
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

// Lets the kitchen printer go through the same backend factory as the main one. With the format
// fixed to thermal, defaultBackendFor chooses by the backend field. The enabled flag is not
// carried over, so a caller that cares tests it first.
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

// A key that holds a value of another kind than its field abandons the whole reading.
struct WrongKind {
};

// Typed reads with one policy: an absent key gives the fallback, and a present value of another
// kind throws WrongKind, which load() turns into a default record.
class Reader
{
public:
    explicit Reader(const Preferences &store) : _store(store) {}

    QString text(const QString &key, const QString &fallback) const
    {
        const auto v = _store.value(key);
        if (!v)
            return fallback;
        if (!v->isString())
            throw WrongKind{};
        return v->toString();
    }
    bool flag(const QString &key, bool fallback) const
    {
        const auto v = _store.value(key);
        if (!v)
            return fallback;
        if (!v->isBool())
            throw WrongKind{};
        return v->toBool();
    }
    int integer(const QString &key, int fallback) const
    {
        const auto v = _store.value(key);
        if (!v)
            return fallback;
        // A value that is not a number becomes 0.5, which fails the whole-number test and so
        // shares its throw. 9100.0 passes as 9100; 9100.5 and 3000000000 throw. The range is
        // tested before the cast, since converting a double outside the range of int is undefined.
        const double d = v->isDouble() ? v->toDouble() : 0.5;
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            throw WrongKind{};
        return int(d);
    }
    // An unknown name falls back for this field only.
    template <typename E> E choice(const QString &key, std::optional<E> (*named)(const QString &), E fallback) const
    {
        // An absent key reads as empty text, which matches no name and so ends at the fallback. A
        // value that is not a string still throws from text().
        return named(text(key, QString())).value_or(fallback);
    }

private:
    const Preferences &_store;
};

// Throws at the first refused key and undoes nothing: later keys are not tried and earlier ones
// are not put back.
class Writer
{
public:
    explicit Writer(Preferences &store) : _store(store) {}
    void put(const QString &key, const QJsonValue &value)
    {
        if (!_store.setValue(key, value))
            throw PrinterSettingsSaveError(QStringLiteral("preferences could not be written (%1)").arg(key));
    }

private:
    Preferences &_store;
};

constexpr QLatin1StringView kMainPrefix("printer.");
constexpr QLatin1StringView kKitchenPrefix("kitchen.");

QString linkKey(QLatin1StringView prefix, const char *name)
{
    return prefix + QLatin1String(name);
}

// How to reach a printer: the same fields for the main and the kitchen printer, under their own prefix.
template <typename Config> void readLink(const Reader &r, QLatin1StringView prefix, const Config &fallback, Config &out)
{
    const auto key = [prefix](const char *name) { return linkKey(prefix, name); };
    // Fields are filled one by one, so a WrongKind midway leaves out half read; both load
    // functions then drop it and return their defaults.
    out.host = r.text(key("host"), fallback.host);
    out.port = r.integer(key("port"), fallback.port);
    out.btAddress = r.text(key("bt.address"), fallback.btAddress);
    out.btName = r.text(key("bt.name"), fallback.btName);
    out.bleId = r.text(key("ble.id"), fallback.bleId);
    out.bleName = r.text(key("ble.name"), fallback.bleName);
    out.bleService = r.text(key("ble.service"), fallback.bleService);
    out.bleChar = r.text(key("ble.char"), fallback.bleChar);
}

// Must use the same key names as readLink. A name changed in only one of them would be saved but
// not read back.
template <typename Config> void writeLink(Writer &w, QLatin1StringView prefix, const Config &c)
{
    const auto key = [prefix](const char *name) { return linkKey(prefix, name); };
    w.put(key("host"), c.host);
    w.put(key("port"), c.port);
    w.put(key("bt.address"), c.btAddress);
    w.put(key("bt.name"), c.btName);
    w.put(key("ble.id"), c.bleId);
    w.put(key("ble.name"), c.bleName);
    w.put(key("ble.service"), c.bleService);
    w.put(key("ble.char"), c.bleChar);
}

} // namespace

PrinterSettingsSaveError::PrinterSettingsSaveError(const QString &message) : std::runtime_error(message.toStdString())
{
}

QCoro::Task<PrinterSettings> PrinterSettings::load(Preferences &store)
{
    // Supplies each field's fallback and is the whole answer when a value has the wrong kind. An
    // unknown backend name such as "usb" resets only the backend to system, but a port stored as
    // the text "9100" discards everything read, the host included.
    const PrinterSettings d;
    try {
        const Reader r(store);
        PrinterSettings s;
        s.format = r.choice(QStringLiteral("printer.format"), printFormatNamed, d.format);
        s.a4Format = r.choice(QStringLiteral("printer.a4format"), a4FormatNamed, d.a4Format);
        s.a4PrinterName = r.text(QStringLiteral("printer.a4printer"), d.a4PrinterName);
        s.backend = r.choice(QStringLiteral("printer.backend"), printerBackendNamed, d.backend);
        s.paperWidth = r.choice(QStringLiteral("printer.width"), paperWidthNamed, d.paperWidth);
        s.openDrawer = r.flag(QStringLiteral("printer.drawer"), d.openDrawer);
        readLink(r, kMainPrefix, d, s);
        co_return s;
    } catch (const WrongKind &) {
        co_return d;
    }
}

QCoro::Task<PrinterSettings> PrinterSettings::load()
{
    co_return co_await load(Preferences::instance());
}

QCoro::Task<> PrinterSettings::save(Preferences &store) const
{
    const PrinterSettings s = *this; // the record outlives a caller's temporary
    Writer w(store);
    // Enums are stored by name, not number, so reordering an enum does not change what saved
    // settings mean.
    w.put(QStringLiteral("printer.format"), nameOf(s.format));
    w.put(QStringLiteral("printer.a4format"), nameOf(s.a4Format));
    w.put(QStringLiteral("printer.a4printer"), s.a4PrinterName);
    w.put(QStringLiteral("printer.backend"), nameOf(s.backend));
    w.put(QStringLiteral("printer.width"), nameOf(s.paperWidth));
    w.put(QStringLiteral("printer.drawer"), s.openDrawer);
    writeLink(w, kMainPrefix, s);
    co_return;
}

QCoro::Task<> PrinterSettings::save() const
{
    co_await save(Preferences::instance());
}

QCoro::Task<SecondaryPrinterConfig> SecondaryPrinterConfig::load(Preferences &store)
{
    const SecondaryPrinterConfig d;
    try {
        const Reader r(store);
        SecondaryPrinterConfig c;
        // A wrong kind in one of the kitchen keys read here also brings enabled back to false, so
        // no kitchen backend is built. The main record is loaded separately and keeps its values.
        c.enabled = r.flag(QStringLiteral("kitchen.enabled"), d.enabled);
        c.backend = r.choice(QStringLiteral("kitchen.backend"), printerBackendNamed, d.backend);
        c.paperWidth = r.choice(QStringLiteral("kitchen.width"), paperWidthNamed, d.paperWidth);
        readLink(r, kKitchenPrefix, d, c);
        co_return c;
    } catch (const WrongKind &) {
        co_return d;
    }
}

QCoro::Task<SecondaryPrinterConfig> SecondaryPrinterConfig::load()
{
    co_return co_await load(Preferences::instance());
}

QCoro::Task<> SecondaryPrinterConfig::save(Preferences &store) const
{
    // Copied into the coroutine's frame for the same reason as in PrinterSettings::save.
    const SecondaryPrinterConfig c = *this;
    Writer w(store);
    w.put(QStringLiteral("kitchen.enabled"), c.enabled);
    w.put(QStringLiteral("kitchen.backend"), nameOf(c.backend));
    w.put(QStringLiteral("kitchen.width"), nameOf(c.paperWidth));
    writeLink(w, kKitchenPrefix, c);
    co_return;
}

QCoro::Task<> SecondaryPrinterConfig::save() const
{
    co_await save(Preferences::instance());
}

} // namespace tamrik
