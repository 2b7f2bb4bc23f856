/*
 * Finds the application's entry in three steps, each failing with its own text: the file must
 * exist, it must load as a library, and it must export the entry symbol. Until load() has returned
 * true, entry() is null.
 */
#include "engine/app_loader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tamrik {

AppLoader::AppLoader(QString libraryPath) : _path(std::move(libraryPath)) {}

QString AppLoader::defaultLibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so");
}

bool AppLoader::load()
{
    // Cleared first, so that a repeated load() that fails does not leave the entry of an earlier
    // one behind.
    _entry = nullptr;
    if (!QFileInfo::exists(_path)) {
        _error = QStringLiteral("the application library %1 does not exist").arg(_path);
        return false;
    }
    // QLibrary would otherwise try name variants (lib prefix, version suffixes); we want this file only.
    _library.setFileNameAndVersion(_path, QString());
    if (!_library.load()) {
        _error = QStringLiteral("cannot load the application library %1: %2").arg(_path, _library.errorString());
        return false;
    }
    _entry = reinterpret_cast<TamrikAppEntry>(_library.resolve(TAMRIK_APP_ENTRY_SYMBOL));
    if (!_entry) {
        _error = QStringLiteral("the application library %1 has no entry \"%2\"")
                     .arg(_path, QLatin1String(TAMRIK_APP_ENTRY_SYMBOL));
        return false;
    }
    _error.clear();
    return true;
}

} // namespace tamrik
