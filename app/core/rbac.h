#pragma once
// What a back-office role may do in each module: two checks over one constant table.
// "admin" and "super_admin" stand outside the table and may do everything; texts compare exactly.
#include <QString>

#include <optional>

namespace tamrik {

class Rbac
{
public:
    Rbac() = delete;

    static bool can(const std::optional<QString> &role, const QString &module, const QString &action);
    // True when the role has any action in the module.
    static bool canModule(const std::optional<QString> &role, const QString &module);
};

} // namespace tamrik
