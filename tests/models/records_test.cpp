// The small records of the catalog and the people around a sale.
#include "core/format_error.h"
#include "json_util.h"
#include "models/app_user.h"
#include "models/category.h"
#include "models/customer.h"
#include "models/dashboard_summary.h"
#include "models/membership_wallet.h"
#include "models/sale_field.h"
#include "models/warehouse.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::obj;

TEST(Records, CategoryWarehouseAndUserRoundTrip)
{
    // A numeric id is taken as text, so 3 becomes "3". A null name must compare equal to
    // QString(), which Qt also holds equal to an empty string, so this does not tell the two
    // apart.
    const Category c = Category::fromJson(obj(R"({"id": 3, "name": null})"));
    EXPECT_EQ(c, (Category{QStringLiteral("3"), QString()}));
    EXPECT_EQ(Category::fromJson(c.toJson()), c);

    const Warehouse w = Warehouse::fromJson(obj(R"({"id": "w1", "name": "Main", "code": 11, "isDefault": "true"})"));
    EXPECT_EQ(w.code, QStringLiteral("11"));
    // The text "true" does not count as a boolean and leaves the flag false; the JSON value true
    // in the next check sets it.
    EXPECT_FALSE(w.isDefault);
    EXPECT_TRUE(Warehouse::fromJson(obj(R"({"isDefault": true})")).isDefault);
    EXPECT_EQ(Warehouse::fromJson(w.toJson()), w);

    const AppUser u = AppUser::fromJson(obj(R"({"id": 9, "fullName": "Sara", "email": null, "role": "cashier"})"));
    EXPECT_EQ(u.id, QStringLiteral("9"));
    EXPECT_FALSE(u.email.has_value());
    EXPECT_FALSE(u.phone.has_value());
    // Missing contact fields must be written as keys, not dropped: email is checked to be an
    // explicit null and phone to be present. Reading that object back has to give the same user.
    const QJsonObject written = u.toJson();
    EXPECT_TRUE(written.value(QStringLiteral("email")).isNull());
    EXPECT_TRUE(written.contains(QStringLiteral("phone")));
    EXPECT_EQ(AppUser::fromJson(written), u);
}

TEST(Records, CustomerAndSummary)
{
    const Customer c = Customer::fromJson(obj(R"({"id": "c1", "name": "Ali", "phone": 555, "creditLimit": "250.5"})"));
    EXPECT_EQ(c.phone, QStringLiteral("555"));
    EXPECT_FALSE(c.email.has_value());
    EXPECT_DOUBLE_EQ(c.creditLimit, 250.5);
    // The JSON has no isActive key, so this pins the default: a customer is active unless told
    // otherwise, as by the explicit false below.
    EXPECT_TRUE(c.isActive);
    EXPECT_FALSE(Customer::fromJson(obj(R"({"isActive": false})")).isActive);

    // Counts accept numeric text and lose their fraction: "12" gives 12, 2.9 gives 2 rather than
    // 3, and null gives 0.
    const DashboardSummary d = DashboardSummary::fromJson(
        obj(R"({"totalProducts": "12", "totalWarehouses": 2.9, "salesTotal": "99.75", "lowStockCount": null})"));
    EXPECT_EQ(d, (DashboardSummary{12, 2, 99.75, 0}));
}

TEST(Records, SaleFieldOptionsAndDefaults)
{
    // No type is given here, so "text" is expected. The mixed options list shows each entry turned
    // into text: 1 to "1" and true to "true".
    const SaleField f = SaleField::fromJson(
        obj(R"({"key": "table", "label": "Table", "required": true, "auto": "user", "options": [1, "two", true]})"));
    EXPECT_EQ(f.type, QStringLiteral("text"));
    EXPECT_TRUE(f.required);
    EXPECT_EQ(f.autoFill, QStringLiteral("user"));
    EXPECT_EQ(f.options, (QStringList{QStringLiteral("1"), QStringLiteral("two"), QStringLiteral("true")}));
    const SaleField bare = SaleField::fromJson(obj(R"({"type": "select", "required": 1, "options": null})"));
    EXPECT_EQ(bare.type, QStringLiteral("select"));
    // The number 1 is not taken for true, just as text is not in the warehouse flag.
    EXPECT_FALSE(bare.required);
    EXPECT_FALSE(bare.autoFill.has_value());
    EXPECT_TRUE(bare.options.isEmpty());
    // Null options give an empty list, but a value of the wrong kind is an error, not a default.
    EXPECT_THROW(SaleField::fromJson(obj(R"({"options": "a,b"})")), FormatError);
}

// One input and what it must read as. An ids of nullopt means that no list was read, which is kept
// apart from a list that is present but empty.
struct WalletCase {
    const char *json;
    double balance;
    std::optional<QStringList> ids;
};

class Wallet : public ::testing::TestWithParam<WalletCase>
{
};

TEST_P(Wallet, BalanceAndCategories)
{
    const MembershipWallet w = MembershipWallet::fromJson(obj(GetParam().json));
    EXPECT_DOUBLE_EQ(w.walletBalance, GetParam().balance) << GetParam().json;
    EXPECT_EQ(w.categoryIds, GetParam().ids) << GetParam().json;
}

// Unusable values fall back instead of throwing: the balance "x" reads as 0 and the categoryIds
// text "a" as no list at all, unlike the options of a sale field. The last row keeps [] as a
// present, empty list.
INSTANTIATE_TEST_SUITE_P(Cases, Wallet,
                         ::testing::Values(WalletCase{R"({"id": "m", "walletBalance": "120.5"})", 120.5, std::nullopt},
                                           WalletCase{R"({"walletBalance": 30, "categoryIds": [3, "a"]})", 30,
                                                      QStringList{QStringLiteral("3"), QStringLiteral("a")}},
                                           WalletCase{R"({"walletBalance": "x", "categoryIds": "a"})", 0, std::nullopt},
                                           WalletCase{R"({"walletBalance": null, "categoryIds": []})", 0,
                                                      QStringList{}}));

} // namespace
} // namespace tamrik
