/*
 * Answers each question from one byte of action bits: the module picks the row, the role the
 * column and the action the bit. can() tests a single bit, canModule() whether there is one at
 * all. A missing role is refused and the super roles are accepted before the table is consulted; a
 * role, module or action it does not know ends in a refusal.
 */
#include "core/rbac.h"

#include <array>
#include <cstdint>

namespace tamrik {

namespace {

// Bit i belongs to the text at kActions[i], because can() tests 1u << i; a change of order in one
// list needs the same change in the other. The eight actions fill the byte, so a ninth needs a
// wider type here, in ModuleRights and in rightsOf().
enum Action : std::uint8_t {
    View = 1 << 0,
    Create = 1 << 1,
    Edit = 1 << 2,
    Delete = 1 << 3,
    Approve = 1 << 4,
    Print = 1 << 5,
    Execute = 1 << 6,
    Issue = 1 << 7,
};
constexpr std::uint8_t All = 0xFF;

constexpr std::array<QLatin1StringView, 8> kActions = {QLatin1StringView("view"),    QLatin1StringView("create"),
                                                       QLatin1StringView("edit"),    QLatin1StringView("delete"),
                                                       QLatin1StringView("approve"), QLatin1StringView("print"),
                                                       QLatin1StringView("execute"), QLatin1StringView("issue")};

// Columns in this order.
constexpr std::array<QLatin1StringView, 5> kRoles = {QLatin1StringView("manager"), QLatin1StringView("sales_staff"),
                                                     QLatin1StringView("cashier"), QLatin1StringView("warehouse_staff"),
                                                     QLatin1StringView("accountant")};

// The rights stand in the order of kRoles; moving a role there without moving its column here
// would give it another role's rights.
struct ModuleRights {
    QLatin1StringView module;
    std::array<std::uint8_t, 5> rights; // 0: no entry for the role
};

constexpr std::uint8_t VP = View | Print;

// For example, a cashier is column 2, and in "customers" that holds View | Create, 1 + 2 = 3:
// "create" (2) passes and "edit" (4) does not. A row of zeros, such as "settings", refuses every
// role of the table, leaving the module to the super roles.
constexpr std::array<ModuleRights, 24> kTable = {{
    {QLatin1StringView("products"), {All, View, View, All, VP}},
    {QLatin1StringView("categories"), {All, View, View, All, VP}},
    {QLatin1StringView("inventory"), {All, View, View, All, VP}},
    {QLatin1StringView("branches"), {All, View, View, View, VP}},
    {QLatin1StringView("stocktakes"), {All, 0, 0, All, VP}},
    {QLatin1StringView("batches"), {All, 0, 0, View, 0}},
    {QLatin1StringView("sales"), {All, All, All, 0, VP}},
    {QLatin1StringView("returns"), {All, View | Create | Execute | Print, View | Create | Execute | Print, 0, VP}},
    {QLatin1StringView("purchases"), {All, 0, 0, All, VP}},
    {QLatin1StringView("reorder"), {All, 0, 0, All, VP}},
    {QLatin1StringView("suppliers"), {All, 0, 0, All, View | Create | Edit | Print}},
    {QLatin1StringView("customers"), {All, All, View | Create, View, VP}},
    {QLatin1StringView("crm"), {All, All, View | Create, 0, View}},
    {QLatin1StringView("accounting"), {All, 0, 0, 0, All}},
    {QLatin1StringView("einvoicing"), {All, View | Issue, View | Issue, 0, All}},
    {QLatin1StringView("modules"), {View, 0, 0, 0, 0}},
    {QLatin1StringView("ceo"), {All, 0, 0, 0, 0}},
    {QLatin1StringView("activity"), {View, 0, 0, 0, View}},
    {QLatin1StringView("settings"), {0, 0, 0, 0, 0}},
    {QLatin1StringView("operations"), {All, 0, 0, 0, View}},
    {QLatin1StringView("sectors"), {All, 0, 0, 0, View}},
    {QLatin1StringView("reports_inventory"), {View, 0, 0, View, View}},
    {QLatin1StringView("reports_financial"), {View, 0, 0, 0, View}},
    {QLatin1StringView("reports_sales"), {View, View, View, 0, 0}},
}};

bool isSuperRole(const QString &role)
{
    return role == QLatin1StringView("admin") || role == QLatin1StringView("super_admin");
}

// The role's rights in the module; 0 when the module or the role has no entry.
std::uint8_t rightsOf(const QString &role, const QString &module)
{
    int column = -1;
    for (int i = 0; i < int(kRoles.size()); ++i) {
        if (role == kRoles[i]) {
            column = i;
            break;
        }
    }
    // An unknown role stops here, since -1 must not index the rights below.
    if (column < 0)
        return 0;
    // The first matching row decides, so a second row for the same module would have no effect.
    for (const ModuleRights &m : kTable) {
        if (module == m.module)
            return m.rights[column];
    }
    return 0;
}

} // namespace

bool Rbac::can(const std::optional<QString> &role, const QString &module, const QString &action)
{
    if (!role)
        return false;
    // Comes before the module and action are looked at, so a super role passes even for texts that
    // no table holds.
    if (isSuperRole(*role))
        return true;
    const std::uint8_t rights = rightsOf(*role, module);
    // "print" is index 5, so its mask is 32; VP is 1 + 32 = 33 and passes, while View alone is 1
    // and fails.
    for (int i = 0; i < int(kActions.size()); ++i) {
        if (action == kActions[i])
            return (rights & (1u << i)) != 0;
    }
    return false;
}

// One bit of any kind is enough: an accountant's View in "crm" gives true, the 0 in "batches"
// gives false.
bool Rbac::canModule(const std::optional<QString> &role, const QString &module)
{
    if (!role)
        return false;
    if (isSuperRole(*role))
        return true;
    return rightsOf(*role, module) != 0;
}

} // namespace tamrik
