/*
 * Checks how the main and kitchen printer settings pass through a Preferences store: defaults, the
 * round trip, and what loading does with unknown names and values of the wrong kind. The fixture
 * gives each test a store in its own temporary folder; tests fill it through save or the raw
 * setters and read it back through load or from the JSON file. Loading and saving are coroutines,
 * so await drives them to their end. The last two tests need no store and check copying,
 * conversion and labels.
 */
#include "printing/printer_settings.h"

#include "core/preferences.h"
#include "l10n/app_localizations.h"

#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::await;

namespace {

// QCoro's waitFor loses a task's exception (and never returns), so catch it inside a coroutine.
QCoro::Task<bool> throwsSaveError(QCoro::Task<> task)
{
    try {
        // Only a PrinterSettingsSaveError becomes a result; an exception of another type is not
        // caught here and leaves through the returned task.
        co_await task;
    } catch (const PrinterSettingsSaveError &) {
        co_return true;
    }
    co_return false;
}

class PrinterSettingsTest : public ::testing::Test
{
protected:
    // Must stay above store: members are built in order and destroyed in reverse, so the folder
    // exists when path() is called to build the store and is removed after the store is gone.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    Preferences store{path()};

    // The store's file as written, keys with their prefix.
    QJsonObject onDisk() const
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Content that is not a JSON object gives an empty object, so the caller's comparison
        // fails instead of crashing.
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

TEST_F(PrinterSettingsTest, EmptyStoreGivesDefaults)
{
    const PrinterSettings s = await(PrinterSettings::load(store));
    EXPECT_EQ(s.format, PrintFormat::thermal);
    EXPECT_EQ(s.a4Format, A4Format::simplified);
    EXPECT_EQ(s.backend, PrinterBackend::system);
    EXPECT_EQ(s.paperWidth, PaperWidth::mm80);
    EXPECT_FALSE(s.openDrawer);
    EXPECT_EQ(s.port, 9100);
    EXPECT_EQ(s.host, QString());
    // The kitchen record has its own defaults: its backend is network where the main printer's is
    // system, while port and width agree.
    const SecondaryPrinterConfig k = await(SecondaryPrinterConfig::load(store));
    EXPECT_FALSE(k.enabled);
    EXPECT_EQ(k.backend, PrinterBackend::network);
    EXPECT_EQ(k.paperWidth, PaperWidth::mm80);
    EXPECT_EQ(k.port, 9100);
}

TEST_F(PrinterSettingsTest, SaveWritesEveryKeyAndLoadsBack)
{
    // Each of the main printer's 14 stored fields is set here, so a key that save or load skips
    // shows up in the comparison at the end.
    PrinterSettings s;
    s.format = PrintFormat::a4;
    s.a4Format = A4Format::normal;
    s.a4PrinterName = QStringLiteral("HP LaserJet");
    s.backend = PrinterBackend::bluetoothLe;
    s.paperWidth = PaperWidth::mm58;
    s.openDrawer = true;
    s.host = QStringLiteral("192.168.1.50");
    s.port = 9101;
    s.btAddress = QStringLiteral("AA:BB");
    s.btName = QStringLiteral("BT-58");
    s.bleId = QStringLiteral("ble-1");
    s.bleName = QStringLiteral("BLE printer");
    s.bleService = QStringLiteral("svc");
    s.bleChar = QStringLiteral("chr");
    await(s.save(store));
    // Six of the eleven kitchen fields are set. The keys of the other five are still expected in
    // the file, so save has to write untouched fields too.
    SecondaryPrinterConfig k;
    k.enabled = true;
    k.backend = PrinterBackend::system;
    k.paperWidth = PaperWidth::mm58;
    k.host = QStringLiteral("10.0.0.9");
    k.port = 9200;
    k.bleChar = QStringLiteral("kchr");
    await(k.save(store));

    // Files written by earlier versions hold exactly these names.
    const QJsonObject file = onDisk();
    QStringList stored;
    for (const char *key : {"format", "a4format", "a4printer", "backend", "width", "drawer", "host", "port",
                            "bt.address", "bt.name", "ble.id", "ble.name", "ble.service", "ble.char"})
        stored << QStringLiteral("tamrik.printer.") + QLatin1String(key);
    for (const char *key : {"enabled", "backend", "width", "host", "port", "bt.address", "bt.name", "ble.id",
                            "ble.name", "ble.service", "ble.char"})
        stored << QStringLiteral("tamrik.kitchen.") + QLatin1String(key);
    // QJsonObject gives its keys in sorted order, so the expected list needs the same order.
    // Comparing whole lists also catches a key too many.
    stored.sort();
    EXPECT_EQ(file.keys(), stored);
    // Flags and ports are stored as their own kinds, enumerations by their exact names.
    EXPECT_TRUE(file.value(QStringLiteral("tamrik.printer.drawer")).isBool());
    EXPECT_TRUE(file.value(QStringLiteral("tamrik.kitchen.enabled")).isBool());
    // QVariant compares numeric types by value, so the number may come back as an integer or a
    // double.
    EXPECT_EQ(file.value(QStringLiteral("tamrik.printer.port")).toVariant(), QVariant(9101));
    EXPECT_EQ(file.value(QStringLiteral("tamrik.printer.backend")).toString(), QStringLiteral("bluetoothLe"));
    EXPECT_EQ(file.value(QStringLiteral("tamrik.printer.width")).toString(), QStringLiteral("mm58"));
    EXPECT_EQ(file.value(QStringLiteral("tamrik.printer.a4format")).toString(), QStringLiteral("normal"));

    // A separate object on the same path, so the values have to come through the file and not from
    // what `store` holds.
    Preferences reread(path());
    EXPECT_EQ(await(PrinterSettings::load(reread)), s);
    EXPECT_EQ(await(SecondaryPrinterConfig::load(reread)), k);
}

TEST_F(PrinterSettingsTest, UnknownNamesResetOnlyTheirField)
{
    // The setters take keys without the "tamrik." prefix that the file shows. This name differs
    // from "bluetoothLe" only in case, yet the backend falls back to system while width and host
    // keep their stored values.
    store.setString(QStringLiteral("printer.backend"), QStringLiteral("BluetoothLE")); // case matters
    store.setString(QStringLiteral("printer.width"), QStringLiteral("mm58"));
    store.setString(QStringLiteral("printer.host"), QStringLiteral("printer.local"));
    store.setString(QStringLiteral("kitchen.width"), QStringLiteral("wide"));
    store.setInt(QStringLiteral("kitchen.port"), 9300);
    const PrinterSettings s = await(PrinterSettings::load(store));
    EXPECT_EQ(s.backend, PrinterBackend::system);
    EXPECT_EQ(s.paperWidth, PaperWidth::mm58);
    EXPECT_EQ(s.host, QStringLiteral("printer.local"));
    const SecondaryPrinterConfig k = await(SecondaryPrinterConfig::load(store));
    EXPECT_EQ(k.paperWidth, PaperWidth::mm80);
    EXPECT_EQ(k.port, 9300);
}

TEST_F(PrinterSettingsTest, WrongKindResetsTheWholeRecord)
{
    struct Case {
        const char *key;
        QJsonValue value;
    };
    // Each value is of a kind its key does not accept: text for a number or a flag, a fraction for
    // the port, a number for a name, a flag for text.
    const std::vector<Case> cases = {
        {"printer.port", QStringLiteral("9100")},
        {"printer.port", 9100.5},
        {"printer.drawer", QStringLiteral("true")},
        {"printer.backend", 3},
        {"printer.host", false},
    };
    for (const Case &c : cases) {
        Preferences p(dir.filePath(QStringLiteral("case.json")));
        // Valid values other than the defaults go in first. The result must still equal a default
        // record, which shows that one bad kind discards the good fields as well.
        p.setString(QStringLiteral("printer.width"), QStringLiteral("mm58"));
        p.setBool(QStringLiteral("printer.drawer"), true);
        p.setValue(QLatin1String(c.key), c.value);
        EXPECT_EQ(await(PrinterSettings::load(p)), PrinterSettings()) << c.key;
        // The cases share one path, so without this the bad value of one case could still be in
        // the file for the next.
        QFile::remove(p.filePath());
    }
    // The kitchen record is read on its own: a bad main printer key leaves it alone.
    store.setString(QStringLiteral("printer.port"), QStringLiteral("x"));
    store.setBool(QStringLiteral("kitchen.enabled"), true);
    EXPECT_TRUE(await(SecondaryPrinterConfig::load(store)).enabled);
    // A number where the host's text belongs: now the kitchen record falls back as a whole, and
    // the enabled flag set above is lost with it.
    store.setInt(QStringLiteral("kitchen.host"), 1);
    EXPECT_EQ(await(SecondaryPrinterConfig::load(store)), SecondaryPrinterConfig());
}

TEST_F(PrinterSettingsTest, SaveFailurePropagates)
{
    // A file where the store's folder should be: every write fails.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // Without the blocking file the saves below might succeed, so the test stops here if it cannot
    // be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences broken(dir.filePath(QStringLiteral("blocker/preferences.json")));
    EXPECT_TRUE(await(throwsSaveError(PrinterSettings().save(broken))));
    EXPECT_TRUE(await(throwsSaveError(SecondaryPrinterConfig().save(broken))));
    // The same helper gives false for a working store, so the two results above do come from the
    // failed writes.
    EXPECT_FALSE(await(throwsSaveError(PrinterSettings().save(store))));
}

TEST(PrinterSettingsRecordTest, CopyWithKeepsBleFieldsAndKitchenIsThermal)
{
    PrinterSettings s;
    s.bleId = QStringLiteral("id");
    s.bleService = QStringLiteral("svc");
    s.bleChar = QStringLiteral("chr");
    s.bleName = QStringLiteral("n");
    // Fields not named here keep the values of `s`. Designated initialisers must follow the order
    // in which the fields are declared.
    const PrinterSettings c = s.copyWith({.backend = PrinterBackend::network, .host = QStringLiteral("h"), .port = 1});
    EXPECT_EQ(c.backend, PrinterBackend::network);
    EXPECT_EQ(c.host, QStringLiteral("h"));
    EXPECT_EQ(c.port, 1);
    EXPECT_EQ(c.bleId, s.bleId);
    EXPECT_EQ(c.bleService, s.bleService);
    EXPECT_EQ(c.bleChar, s.bleChar);
    EXPECT_EQ(c.bleName, s.bleName);
    EXPECT_EQ(c.format, s.format);

    SecondaryPrinterConfig k;
    k.backend = PrinterBackend::bluetooth;
    k.paperWidth = PaperWidth::mm58;
    k.host = QStringLiteral("k");
    k.port = 7;
    k.btAddress = QStringLiteral("addr");
    k.bleChar = QStringLiteral("kc");
    // The conversion carries the connection fields and width over; format, drawer and A4 printer,
    // which have no kitchen key, come out as thermal, false and empty.
    const PrinterSettings ks = k.copyWith({.enabled = true}).toPrinterSettings();
    EXPECT_EQ(ks.format, PrintFormat::thermal);
    EXPECT_FALSE(ks.openDrawer);
    EXPECT_EQ(ks.a4PrinterName, QString());
    EXPECT_EQ(ks.backend, PrinterBackend::bluetooth);
    EXPECT_EQ(ks.paperWidth, PaperWidth::mm58);
    EXPECT_EQ(ks.host, QStringLiteral("k"));
    EXPECT_EQ(ks.port, 7);
    EXPECT_EQ(ks.btAddress, QStringLiteral("addr"));
    EXPECT_EQ(ks.bleChar, QStringLiteral("kc"));
}

TEST(PrinterSettingsRecordTest, LabelsFollowTheProcessWideLanguage)
{
    // The pointer is shared by the whole process, so it is put back below for later tests. The
    // checks between are EXPECTs, which do not leave the test before that happens.
    const AppLocalizations *saved = globalLocalizations;
    // With no language set, labels come out in Arabic.
    globalLocalizations = nullptr;
    EXPECT_EQ(label(PrinterBackend::bluetoothLe), QStringLiteral("طابعة بلوتوث BLE"));
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(label(PrinterBackend::bluetoothLe), QStringLiteral("Bluetooth LE printer"));
    EXPECT_EQ(label(PaperWidth::mm58), QStringLiteral("58 mm"));
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("ar"));
    EXPECT_EQ(label(PrintFormat::a4), QStringLiteral("ورق A4"));
    globalLocalizations = saved;
    // Both widths fill whole bytes at eight dots each: 384 dots are 48 bytes a row, 576 are 72.
    EXPECT_EQ(dots(PaperWidth::mm58), 384);
    EXPECT_EQ(dots(PaperWidth::mm80), 576);
}

} // namespace
