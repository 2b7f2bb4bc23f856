/*
 * Checks which role may do what, both for a single action and for a module as a whole. Names are
 * matched exactly, and whatever is unknown or absent is refused. The exception is super_admin,
 * which is allowed even in a module that does not exist.
 */
#include "core/rbac.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// A role of nullopt means that there is none, which is a different input from an empty string; the
// rows cover both.
struct CanCase {
    std::optional<QString> role;
    const char *module;
    const char *action;
    bool expected;
};

// Holds no state of its own: each row below becomes a separate test, so one wrong right does not
// hide the others.
class RbacCan : public ::testing::TestWithParam<CanCase>
{
};

TEST_P(RbacCan, FollowsTheTable)
{
    const CanCase &c = GetParam();
    EXPECT_EQ(Rbac::can(c.role, QString::fromLatin1(c.module), QString::fromLatin1(c.action)), c.expected);
}

const QString kCashier = QStringLiteral("cashier");

// The rows pair a granted action with a refused one where they can: a cashier may create returns
// but not delete them. "Cashier", "cashier " and "VIEW" are refused because nothing is trimmed or
// case-folded.
INSTANTIATE_TEST_SUITE_P(
    Cases, RbacCan,
    ::testing::Values(CanCase{kCashier, "returns", "create", true}, CanCase{kCashier, "returns", "delete", false},
                      CanCase{kCashier, "sales", "approve", true}, CanCase{kCashier, "customers", "edit", false},
                      CanCase{kCashier, "crm", "create", true}, CanCase{kCashier, "einvoicing", "issue", true},
                      CanCase{QStringLiteral("accountant"), "suppliers", "edit", true},
                      CanCase{QStringLiteral("accountant"), "suppliers", "delete", false},
                      CanCase{QStringLiteral("manager"), "modules", "edit", false},
                      CanCase{QStringLiteral("manager"), "ceo", "issue", true},
                      CanCase{QStringLiteral("warehouse_staff"), "batches", "view", true},
                      CanCase{QStringLiteral("sales_staff"), "batches", "view", false},
                      CanCase{QStringLiteral("admin"), "settings", "delete", true},
                      CanCase{QStringLiteral("super_admin"), "no_such_module", "anything", true},
                      CanCase{QStringLiteral("Cashier"), "sales", "view", false},
                      CanCase{QStringLiteral(""), "sales", "view", false},
                      CanCase{QStringLiteral("cashier "), "sales", "view", false},
                      CanCase{kCashier, "Sales", "view", false}, CanCase{kCashier, "sales", "VIEW", false},
                      CanCase{kCashier, "no_such_module", "view", false},
                      CanCase{std::nullopt, "sales", "view", false}));

TEST(Rbac, CanModuleNeedsANonEmptyList)
{
    const QString manager = QStringLiteral("manager"), admin = QStringLiteral("admin");
    // Here no action is named, so the answer is yes as soon as the role has some action in the
    // module. The manager has none in settings.
    EXPECT_FALSE(Rbac::canModule(kCashier, QStringLiteral("settings")));
    EXPECT_FALSE(Rbac::canModule(manager, QStringLiteral("settings")));
    EXPECT_TRUE(Rbac::canModule(admin, QStringLiteral("settings")));
    EXPECT_TRUE(Rbac::canModule(kCashier, QStringLiteral("reports_sales")));
    // Each kind of report is a module of its own: the right to reports_sales just above does not
    // carry over to reports_inventory.
    EXPECT_FALSE(Rbac::canModule(kCashier, QStringLiteral("reports_inventory")));
    EXPECT_FALSE(Rbac::canModule(QStringLiteral("Cashier"), QStringLiteral("sales")));
    EXPECT_FALSE(Rbac::canModule(kCashier, QStringLiteral("unknown")));
    EXPECT_FALSE(Rbac::canModule(std::nullopt, QStringLiteral("products")));
}

} // namespace
} // namespace tamrik
