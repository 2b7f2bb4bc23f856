/*
 * Compares the runner's constant list of plugin names with the engine's, order included, so a name
 * added, dropped or moved on one side alone fails.
 */
#include "runner/common/plugin_order.h"

#include "engine/plugin_names.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(PluginOrderTest, IsTheEnginesRegistrationOrder)
{
    QStringList names;
    for (std::string_view name : pluginRegistrationOrder)
        names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    EXPECT_EQ(names, PluginNames::registrationOrder());
}

} // namespace
} // namespace tamrik
