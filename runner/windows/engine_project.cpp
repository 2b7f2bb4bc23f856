/*
 * Appends fixed names to the folder, which needs no trailing backslash, and leaves the entry
 * arguments empty.
 */
#include "engine_host.h"

namespace tamrik {

EngineProject EngineProject::fromDataFolder(const std::wstring &dataFolder)
{
    EngineProject project;
    project.assetsPath = dataFolder + L"\\assets";
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.appLibraryPath = dataFolder + L"\\app.dll";
    return project;
}

} // namespace tamrik
