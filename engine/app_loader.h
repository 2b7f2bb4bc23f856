#pragma once
// Opens the application library (data/app.so beside the runner) and starts it on an engine. The runner
// uses it for the main window, the secondary-window plugin for every further window, through the same entry.
#include "engine/engine.h"

#include <QLibrary>
#include <QString>

namespace tamrik {

class AppLoader
{
public:
    explicit AppLoader(QString libraryPath = defaultLibraryPath());

    // <directory of the running program>/data/app.so
    static QString defaultLibraryPath();

    // Loads the library and resolves the entry; false with errorText() set when either is missing.
    bool load();
    const QString &errorText() const { return _error; }
    TamrikAppEntry entry() const { return _entry; }
    const QString &libraryPath() const { return _path; }

private:
    QString _path;
    QLibrary _library;
    TamrikAppEntry _entry = nullptr;
    QString _error;
};

} // namespace tamrik
