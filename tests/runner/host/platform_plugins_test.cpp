/*
 * Registers the common order's plugins on one engine and checks the names it then lists and three
 * services found by type. An unknown name must be refused and leave an engine empty.
 */
#include "runner/host/platform_plugins.h"

#include "engine/engine.h"
#include "engine/pdf_printing.h"
#include "engine/plugin_names.h"
#include "engine/secure_storage.h"
#include "engine/window_service.h"
#include "runner/common/plugin_order.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(PlatformPlugins, RegistersEachOfTheSevenByTheWin32RunnersNames)
{
    PlatformPlugins plugins(nullptr);
    Engine engine({});
    // A string_view need not end with a null, so its size is passed along with its data.
    for (std::string_view name : pluginRegistrationOrder)
        EXPECT_TRUE(plugins.registerPlugin(engine, QString::fromLatin1(name.data(), qsizetype(name.size())))) << name;
    EXPECT_EQ(engine.plugins().names(), PluginNames::registrationOrder());
    EXPECT_NE(engine.plugins().find<SecureStorage>(PluginNames::secureStorage), nullptr);
    EXPECT_NE(engine.plugins().find<PdfPrinting>(PluginNames::pdfPrinting), nullptr);
    EXPECT_NE(engine.plugins().find<WindowService>(PluginNames::windows), nullptr);

    // A fresh engine, so the names registered above cannot hide a wrongly added one.
    Engine other({});
    EXPECT_FALSE(plugins.registerPlugin(other, QStringLiteral("no_such_plugin")));
    EXPECT_TRUE(other.plugins().names().isEmpty());
}

} // namespace
} // namespace tamrik
