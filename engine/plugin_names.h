#pragma once
// Registry names of the seven platform plugins, in the order the runner registers them with the main engine.
#include <QString>
#include <QStringList>

namespace tamrik::PluginNames {

inline const QString connectivity = QStringLiteral("network_connectivity");    // ConnectivityService
inline const QString windows = QStringLiteral("secondary_windows");            // WindowService
inline const QString secureStorage = QStringLiteral("secure_storage");         // SecureStorage
inline const QString bluetooth = QStringLiteral("bluetooth_thermal_printing"); // BluetoothService
inline const QString pdfPrinting = QStringLiteral("pdf_printing");             // PdfPrinting
inline const QString displays = QStringLiteral("display_enumeration");         // DisplayService
inline const QString urlOpener = QStringLiteral("url_opening");                // UrlOpener

inline QStringList registrationOrder()
{
    return {connectivity, windows, secureStorage, bluetooth, pdfPrinting, displays, urlOpener};
}

} // namespace tamrik::PluginNames
