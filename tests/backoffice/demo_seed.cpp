// The demo records: what the demo shows and what most tests start from.
#include "test_back_office.h"

#include <cmath>

namespace tamrik {
namespace {

// Fills the back office with linked demo records: accounts, catalogue, stock, customers, settings
// and customer relations. Small builders shape the JSON of products and modifier groups; seedDemo
// puts arrays in _collections, single objects in _documents, and settings and modules in members
// of their own. Records refer to each other by plain id strings that nothing here checks, so an id
// must be changed wherever it is repeated. Clearing comes first, and the product list must be
// complete before stock is derived from it. Three further seeders then add e-invoices, kitchen
// orders and the past shift.
QJsonObject product(const QString &id, const QString &sku, const QString &barcode, const QString &name,
                    const QString &nameEn, const QJsonObject &category, double price, bool hasImage,
                    const QString &unit = QStringLiteral("قطعة"))
{
    // The category goes in twice, as its id and as the whole object, both from the same argument
    // so they cannot disagree. The purchase price is 60% of the selling price, rounded to two
    // decimals by rounding price * 60 and dividing by 100: 14.95 gives 897, then 8.97. The flags
    // are defaults for an ordinary active, stocked item; callers overwrite them afterwards where a
    // product differs.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("sku"), sku},
        {QStringLiteral("barcode"), barcode},
        {QStringLiteral("name"), name},
        {QStringLiteral("nameEn"), nameEn},
        {QStringLiteral("categoryId"), category.value(QStringLiteral("id"))},
        {QStringLiteral("category"), category},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("sellingPrice"), price},
        {QStringLiteral("purchasePrice"), std::round(price * 60) / 100},
        {QStringLiteral("taxRate"), 15},
        {QStringLiteral("reorderPoint"), 5},
        {QStringLiteral("hasImage"), hasImage},
        {QStringLiteral("isActive"), true},
        {QStringLiteral("trackInventory"), true},
        {QStringLiteral("updatedAt"), QStringLiteral("2026-01-10T08:00:00.000Z")},
        {QStringLiteral("hasModifiers"), false},
    };
}

// The delta is a signed number: the demo data uses 4 for a dearer choice, 0 for a free one and -1
// for a cheaper one.
QJsonObject option(const QString &id, const QString &name, double delta)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("priceDelta"), delta}};
}

// The selection is passed as text and not checked; the callers here use "single" and "multiple".
// It is independent of the required flag: the coffee size is single and required, the milk choice
// single but optional.
QJsonObject group(const QString &id, const QString &name, const QString &selection, bool required,
                  const QJsonArray &options)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("selectionType"), selection},
            {QStringLiteral("required"), required},
            {QStringLiteral("options"), options}};
}

} // namespace

// Can be run again on a back office that already holds data: it clears first, adds the two
// accounts only if they are missing, and stores each collection as a whole array instead of
// appending to what was there.
void TestBackOffice::seedDemo()
{
    // Has to come before anything is filled in, because a later call would act on the records just
    // seeded.
    clearData();

    // The account is looked up by its sign-in identifier, not by its id, so seeding again does not
    // add a second one. The id "user-cashier" matters too: the closed shift made by
    // seedShiftHistory names its owner by that same text.
    if (!userByIdentifier(kDemoCashierIdentifier))
        addUser({{QStringLiteral("id"), QStringLiteral("user-cashier")},
                 {QStringLiteral("fullName"), QStringLiteral("سارة الكاشير")},
                 {QStringLiteral("email"), QString(kDemoCashierIdentifier)},
                 {QStringLiteral("phone"), QStringLiteral("0500000001")},
                 {QStringLiteral("role"), QStringLiteral("cashier")}},
                kDemoCashierPassword);
    // The same guard as for the cashier, checked separately, so that either account can be present
    // without the other and only the missing one is added.
    if (!userByIdentifier(kDemoManagerIdentifier))
        addUser({{QStringLiteral("id"), QStringLiteral("user-manager")},
                 {QStringLiteral("fullName"), QStringLiteral("Khalid Manager")},
                 {QStringLiteral("email"), QString(kDemoManagerIdentifier)},
                 {QStringLiteral("phone"), QStringLiteral("0500000002")},
                 {QStringLiteral("role"), QStringLiteral("manager")}},
                kDemoManagerPassword);

    // The categories are kept as named objects because each is used twice over: in the category
    // list, and embedded in every product that belongs to it. The id "cat-drinks" is also written
    // out by hand in the first membership, which limits its wallet to this category.
    const QJsonObject drinks{{QStringLiteral("id"), QStringLiteral("cat-drinks")},
                             {QStringLiteral("name"), QStringLiteral("مشروبات")}};
    const QJsonObject bakery{{QStringLiteral("id"), QStringLiteral("cat-bakery")},
                             {QStringLiteral("name"), QStringLiteral("Bakery")}};
    const QJsonObject meals{{QStringLiteral("id"), QStringLiteral("cat-meals")},
                            {QStringLiteral("name"), QStringLiteral("وجبات")}};
    const QJsonObject sweets{{QStringLiteral("id"), QStringLiteral("cat-sweets")},
                             {QStringLiteral("name"), QStringLiteral("Sweets")}};
    _collections.insert(kCategories, QJsonArray{drinks, bakery, meals, sweets});

    QJsonArray products;
    // Coffee is the fullest product: an image, a unit of its own, a required single choice and an
    // optional multiple one. It is held in a variable because the builder has no parameters for
    // modifiers, so they have to be added before the append copies the object into the array.
    QJsonObject coffee =
        product(QStringLiteral("prd-001"), QStringLiteral("DRK-001"), QStringLiteral("6281000000011"),
                QStringLiteral("قهوة عربية"), QStringLiteral("Arabic coffee"), drinks, 12, true, QStringLiteral("كوب"));
    // Inserting under a key that exists replaces its value, so this turns the builder's false into
    // true. The flag and the groups are separate entries and must be kept in step by hand.
    coffee.insert(QStringLiteral("hasModifiers"), true);
    // The options cover free and charged extras: the size adds 0 or 4 to a price of 12, and the
    // second group offers one option at 1.5 and one at 0.
    coffee.insert(
        QStringLiteral("modifierGroups"),
        QJsonArray{group(QStringLiteral("grp-size"), QStringLiteral("الحجم"), QStringLiteral("single"), true,
                         {option(QStringLiteral("opt-small"), QStringLiteral("صغير"), 0),
                          option(QStringLiteral("opt-large"), QStringLiteral("كبير"), 4)}),
                   group(QStringLiteral("grp-extra"), QStringLiteral("إضافات"), QStringLiteral("multiple"), false,
                         {option(QStringLiteral("opt-cardamom"), QStringLiteral("هيل"), 1.5),
                          option(QStringLiteral("opt-nosugar"), QStringLiteral("بدون سكر"), 0)})});
    // The list leaves the groups out of this one: the till fetches its details.
    coffee.insert(QStringLiteral("_listOmitsModifierGroups"), true);
    products.append(coffee);

    // Latte has modifiers like the coffee but lacks the _listOmitsModifierGroups mark, so the two
    // products cover both ways of delivering the groups. Its only group is optional, and one
    // option has a negative delta, which takes the price from 16.5 down to 15.5.
    QJsonObject latte = product(QStringLiteral("prd-002"), QStringLiteral("DRK-002"), QStringLiteral("6281000000028"),
                                QStringLiteral("Latte"), QStringLiteral("Latte"), drinks, 16.5, true);
    latte.insert(QStringLiteral("hasModifiers"), true);
    latte.insert(QStringLiteral("modifierGroups"),
                 QJsonArray{group(QStringLiteral("grp-milk"), QStringLiteral("Milk"), QStringLiteral("single"), false,
                                  {option(QStringLiteral("opt-oat"), QStringLiteral("Oat milk"), 3),
                                   option(QStringLiteral("opt-skim"), QStringLiteral("Skimmed"), 0),
                                   option(QStringLiteral("opt-less"), QStringLiteral("Less milk"), -1)})});
    products.append(latte);
    products.append(product(QStringLiteral("prd-003"), QStringLiteral("DRK-003"), QStringLiteral("6281000000035"),
                            QStringLiteral("شاي بالنعناع"), QStringLiteral("Mint tea"), drinks, 7, false));
    products.append(product(QStringLiteral("prd-004"), QStringLiteral("DRK-004"), QStringLiteral("6281000000042"),
                            QStringLiteral("عصير برتقال طازج"), QStringLiteral("Fresh orange juice"), drinks, 14.95,
                            true));
    products.append(product(QStringLiteral("prd-005"), QStringLiteral("BAK-001"), QStringLiteral("6281000000059"),
                            QStringLiteral("Croissant"), QStringLiteral("Croissant"), bakery, 9.5, true));
    products.append(product(QStringLiteral("prd-006"), QStringLiteral("BAK-002"), QStringLiteral("6281000000066"),
                            QStringLiteral("خبز بالزعتر"), QStringLiteral("Zaatar bread"), bakery, 5.25, false));
    products.append(product(QStringLiteral("prd-007"), QStringLiteral("MEL-001"), QStringLiteral("6281000000073"),
                            QStringLiteral("شاورما دجاج"), QStringLiteral("Chicken shawarma"), meals, 18, true,
                            QStringLiteral("وجبة")));
    products.append(product(QStringLiteral("prd-008"), QStringLiteral("MEL-002"), QStringLiteral("6281000000080"),
                            QStringLiteral("Falafel wrap"), QStringLiteral("Falafel wrap"), meals, 11, false));
    // A four-digit price with a fraction, 1234.5, gives the screens a large amount to lay out. The
    // stock loop below also picks this product out by its id to give it a low quantity in the main
    // branch.
    QJsonObject kunafa =
        product(QStringLiteral("prd-009"), QStringLiteral("SWT-001"), QStringLiteral("6281000000097"),
                QStringLiteral("كنافة"), QStringLiteral("Kunafa"), sweets, 1234.5, true, QStringLiteral("صينية"));
    products.append(kunafa);
    // A fee instead of a stocked item: it has no barcode and no stock rows. It still needs a
    // category, so it is filed under meals.
    QJsonObject service = product(QStringLiteral("prd-010"), QStringLiteral("SRV-001"), QString(),
                                  QStringLiteral("رسوم توصيل"), QStringLiteral("Delivery fee"), meals, 10, false);
    // The null QString passed to the builder is stored as an empty JSON string, not as null.
    // Replacing it here makes the barcode a real JSON null, so that readers meet a product with no
    // barcode at all.
    service.insert(QStringLiteral("barcode"), QJsonValue::Null);
    // This flag makes the stock loop skip the product, so it must be set before the object is
    // appended.
    service.insert(QStringLiteral("trackInventory"), false);
    products.append(service);
    // An inactive product that stays in the list with its price and barcode. Only isActive
    // changes; it is still tracked, so the loop below gives it stock in both branches like the
    // others.
    QJsonObject retired =
        product(QStringLiteral("prd-011"), QStringLiteral("SWT-002"), QStringLiteral("6281000000103"),
                QStringLiteral("بسبوسة (موقوفة)"), QStringLiteral("Basbousa (retired)"), sweets, 8, false);
    retired.insert(QStringLiteral("isActive"), false);
    products.append(retired);
    // Stored only once all eleven products are in. The local array is used again below to work out
    // the stock, so changes made to it after this point would not be meant for the stored list.
    _collections.insert(kProducts, products);

    // Two branches, exactly one of them the default. Their ids are repeated as text in the stock
    // loop, in the past return and in the kitchen orders, so renaming one here means renaming it
    // there as well.
    _collections.insert(kWarehouses, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-main")},
                                                            {QStringLiteral("name"), QStringLiteral("الفرع الرئيسي")},
                                                            {QStringLiteral("code"), QStringLiteral("MAIN")},
                                                            {QStringLiteral("isDefault"), true}},
                                                QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-north")},
                                                            {QStringLiteral("name"), QStringLiteral("North branch")},
                                                            {QStringLiteral("code"), QStringLiteral("NORTH")},
                                                            {QStringLiteral("isDefault"), false}}});

    // Stock per branch; the north branch is short of two items. Some rows hold reserved or damaged
    // quantities and a shelf; rows name product and branch by id, the route adds the objects.
    QJsonArray stock;
    // Counts stock rows, not products: it goes up by two for each tracked product. It numbers the
    // row ids and also decides, by remainder, which rows get the extra fields, so adding or
    // reordering products shifts both.
    int row = 0;
    // Ten of the eleven products are tracked, which gives twenty rows, stk-1 to stk-20. Main
    // branch rows get the odd numbers and north branch rows the even ones.
    for (const QJsonValue &v : products) {
        const QJsonObject p = v.toObject();
        // A product without the flag would count as tracked, because true is the fallback. Here
        // only the delivery fee is skipped.
        if (!p.value(QStringLiteral("trackInventory")).toBool(true))
            continue;
        const QString pid = p.value(QStringLiteral("id")).toString();
        // Read before the row number is raised, so it sees 0, 2, 4 and so on: prd-001 gets 50,
        // prd-002 gets 60, prd-003 gets 70. The retired prd-011 comes when 18 rows exist and gets
        // 140. Only prd-009 leaves the pattern, with 3, which is below its reorder point of 5.
        const double mainQty = pid == QLatin1String("prd-009") ? 3 : 50 + 5 * row;
        // These two are out of stock in the north while the main branch holds 80 and 110 of them,
        // so the same product looks different from branch to branch.
        const double northQty = (pid == QLatin1String("prd-004") || pid == QLatin1String("prd-007")) ? 0 : 20;
        // Both quantities are declared as double so that the two pairs have the same type, which
        // the braced list needs in order to compile.
        for (const auto &[wh, qty] :
             {std::pair{QStringLiteral("wh-main"), mainQty}, std::pair{QStringLiteral("wh-north"), northQty}}) {
            // The row number is raised here, while the id is built, so the remainder tests below
            // see the number of this row: the first row is 1, not 0.
            QJsonObject entry{{QStringLiteral("id"), QStringLiteral("stk-%1").arg(++row)},
                              {QStringLiteral("productId"), pid},
                              {QStringLiteral("warehouseId"), wh},
                              {QStringLiteral("currentQuantity"), qty},
                              {QStringLiteral("reorderPoint"), 5}};
            // Rows 1, 4, 7 and so on up to 19 get a shelf, its number padded to two digits: row 4
            // becomes A-04. The other rows have no location key at all, so readers must cope with
            // its absence.
            if (row % 3 == 1)
                entry.insert(
                    QStringLiteral("location"),
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("A-%1").arg(row, 2, 10, QLatin1Char('0'))}});
            // Rows 1, 5, 9, 13 and 17, all odd, so only the main branch has reservations.
            if (row % 4 == 1)
                entry.insert(QStringLiteral("reservedQuantity"), 2);
            // Rows 2, 7, 12 and 17, which touches both branches. The fractional 1.5 shows that
            // quantities are not limited to whole numbers. Row 17, prd-009 in the main branch, has
            // both a reserved and a damaged quantity.
            if (row % 5 == 2)
                entry.insert(QStringLiteral("damagedQuantity"), 1.5);
            stock.append(entry);
        }
    }
    _collections.insert(kInventory, stock);

    // The four customers differ in shape on purpose of coverage: an email that is null, a phone
    // that is null, and one record with no email key. The credit limit is a number in three of
    // them and the text "5000" in cus-003, so readers have to accept both forms. The last one is
    // inactive. The first three ids are used again by the customer relations below.
    _collections.insert(kCustomers,
                        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("cus-001")},
                                               {QStringLiteral("name"), QStringLiteral("محمد العتيبي")},
                                               {QStringLiteral("phone"), QStringLiteral("0551234567")},
                                               {QStringLiteral("email"), QStringLiteral("m.otaibi@example.com")},
                                               {QStringLiteral("creditLimit"), 1000},
                                               {QStringLiteral("isActive"), true}},
                                   QJsonObject{{QStringLiteral("id"), QStringLiteral("cus-002")},
                                               {QStringLiteral("name"), QStringLiteral("Sarah Johnson")},
                                               {QStringLiteral("phone"), QStringLiteral("0559876543")},
                                               {QStringLiteral("email"), QJsonValue::Null},
                                               {QStringLiteral("creditLimit"), 0},
                                               {QStringLiteral("isActive"), true}},
                                   QJsonObject{{QStringLiteral("id"), QStringLiteral("cus-003")},
                                               {QStringLiteral("name"), QStringLiteral("مؤسسة النخيل")},
                                               {QStringLiteral("phone"), QJsonValue::Null},
                                               {QStringLiteral("email"), QStringLiteral("accounts@nakheel.example")},
                                               {QStringLiteral("creditLimit"), "5000"},
                                               {QStringLiteral("isActive"), true}},
                                   QJsonObject{{QStringLiteral("id"), QStringLiteral("cus-004")},
                                               {QStringLiteral("name"), QStringLiteral("عميل موقوف")},
                                               {QStringLiteral("phone"), QStringLiteral("0500000099")},
                                               {QStringLiteral("creditLimit"), 0},
                                               {QStringLiteral("isActive"), false}}});

    // Assigned as a whole, so settings from before do not survive. The default tax rate of 15
    // repeats the rate the product builder writes, and prices are marked as not including tax. Of
    // the two extra sale fields, "seller" has an "auto" entry and no "required" key, so a reader
    // needs a fallback for the missing flag.
    _settings = QJsonObject{
        {QStringLiteral("company"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("متجر تمريك التجريبي")},
                     {QStringLiteral("nameEn"), QStringLiteral("Tamrik Demo Store")},
                     {QStringLiteral("taxNumber"), QStringLiteral("300000000000003")},
                     {QStringLiteral("crNumber"), QStringLiteral("1010000000")},
                     {QStringLiteral("address"), QStringLiteral("الرياض، حي العليا، شارع التحلية")},
                     {QStringLiteral("addressEn"), QStringLiteral("Tahlia St, Olaya, Riyadh")},
                     {QStringLiteral("phone"), QStringLiteral("0112345678")},
                     {QStringLiteral("defaultTaxRate"), 15},
                     {QStringLiteral("taxEnabled"), true},
                     {QStringLiteral("taxInclusivePricing"), false},
                     {QStringLiteral("businessType"), QStringLiteral("goods")}}},
        {QStringLiteral("saleFields"),
         QJsonObject{
             {QStringLiteral("fields"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("reference")},
                                                               {QStringLiteral("label"), QStringLiteral("رقم المرجع")},
                                                               {QStringLiteral("type"), QStringLiteral("text")},
                                                               {QStringLiteral("required"), false}},
                                                   QJsonObject{{QStringLiteral("key"), QStringLiteral("seller")},
                                                               {QStringLiteral("label"), QStringLiteral("البائع")},
                                                               {QStringLiteral("type"), QStringLiteral("text")},
                                                               {QStringLiteral("auto"), QStringLiteral("user")}}}}}},
    };

    // Replaces the whole set of switches, with every module listed here turned on.
    _modules = QJsonObject{{QStringLiteral("pos"), true},        {QStringLiteral("inventory"), true},
                           {QStringLiteral("crm"), true},        {QStringLiteral("kds"), true},
                           {QStringLiteral("einvoicing"), true}, {QStringLiteral("returns"), true}};

    // Customer relations, with dates around today so that the demo shows due and overdue follow-ups:
    // a drinks-only wallet for the first customer, an expired one covering everything, leads along their
    // way (one converted), follow-ups open, overdue and done, and two appointments.
    const auto customerRef = [](const QString &id, const QString &name) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    };
    // The references repeat the customers' names as text instead of reading them from the
    // collection, so a name changed above has to be changed here too.
    const QJsonObject otaibi = customerRef(QStringLiteral("cus-001"), QStringLiteral("محمد العتيبي"));
    const QJsonObject sarah = customerRef(QStringLiteral("cus-002"), QStringLiteral("Sarah Johnson"));
    const QJsonObject nakheel = customerRef(QStringLiteral("cus-003"), QStringLiteral("مؤسسة النخيل"));
    // Read once and captured by both helpers, so all offsets below count from the same day even if
    // midnight passes while the seed runs.
    const QDate today = QDate::currentDate();
    // Gives a date without a time: with today at 2026-03-10, day(-1) is 2026-03-09.
    const auto day = [today](int offset) { return today.addDays(offset).toString(Qt::ISODate); };
    // The hour is local time and the result is UTC text with milliseconds. On a machine three
    // hours ahead of UTC, at(2, 16) on 2026-03-10 gives 2026-03-12T13:00:00.000Z, so the written
    // hour depends on the machine's time zone.
    const auto at = [today](int offset, int hour) {
        return QDateTime(today.addDays(offset), QTime(hour, 0)).toUTC().toString(Qt::ISODateWithMs);
    };
    // The two memberships also differ in form: the balance is the number 50 or the text "12.5",
    // the categories are an array or null, and the dates are full timestamps or plain dates.
    // Unlike the follow-ups, these dates are fixed, and the status is stored as text instead of
    // being worked out from them.
    _collections.insert(
        kMemberships, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("mem-001")},
                                             {QStringLiteral("customerId"), QStringLiteral("cus-001")},
                                             {QStringLiteral("customer"), otaibi},
                                             {QStringLiteral("name"), QStringLiteral("باقة القهوة")},
                                             {QStringLiteral("status"), QStringLiteral("active")},
                                             {QStringLiteral("walletBalance"), 50},
                                             {QStringLiteral("categoryIds"), QJsonArray{QStringLiteral("cat-drinks")}},
                                             {QStringLiteral("renewalCycle"), QStringLiteral("monthly")},
                                             {QStringLiteral("startDate"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                                             {QStringLiteral("endDate"), QStringLiteral("2026-12-31T00:00:00.000Z")}},
                                 QJsonObject{{QStringLiteral("id"), QStringLiteral("mem-002")},
                                             {QStringLiteral("customerId"), QStringLiteral("cus-003")},
                                             {QStringLiteral("customer"), nakheel},
                                             {QStringLiteral("name"), QStringLiteral("Corporate lunch plan")},
                                             {QStringLiteral("status"), QStringLiteral("expired")},
                                             {QStringLiteral("walletBalance"), "12.5"},
                                             {QStringLiteral("categoryIds"), QJsonValue::Null},
                                             {QStringLiteral("renewalCycle"), QStringLiteral("quarterly")},
                                             {QStringLiteral("startDate"), QStringLiteral("2025-01-01")},
                                             {QStringLiteral("endDate"), QStringLiteral("2025-12-31")}}});
    // A company passed as QString() is stored as an empty string, so the key is present in every
    // lead, also for people without a company.
    const auto lead = [](const QString &id, const QString &name, const QString &phone, const QString &company,
                         const QString &source, double value, const QString &status) {
        return QJsonObject{{QStringLiteral("id"), id},         {QStringLiteral("name"), name},
                           {QStringLiteral("phone"), phone},   {QStringLiteral("company"), company},
                           {QStringLiteral("source"), source}, {QStringLiteral("estimatedValue"), value},
                           {QStringLiteral("status"), status}};
    };
    QJsonObject converted =
        lead(QStringLiteral("lead-004"), QStringLiteral("نورة السبيعي"), QStringLiteral("0533221100"), QString(),
             QStringLiteral("instagram"), 800, QStringLiteral("won"));
    // Only the won lead has this key, added after building because the helper has no parameter for
    // it. It must name a customer that was seeded above.
    converted.insert(QStringLiteral("convertedCustomerId"), QStringLiteral("cus-003"));
    _collections.insert(
        kLeads,
        QJsonArray{lead(QStringLiteral("lead-001"), QStringLiteral("فهد القحطاني"), QStringLiteral("0554443332"),
                        QString(), QStringLiteral("walk_in"), 0, QStringLiteral("new")),
                   lead(QStringLiteral("lead-002"), QStringLiteral("Omar Haddad"), QStringLiteral("0561112223"),
                        QStringLiteral("Acme Trading"), QStringLiteral("website"), 1500.6, QStringLiteral("contacted")),
                   lead(QStringLiteral("lead-003"), QStringLiteral("ريم الدوسري"), QStringLiteral("0547778889"),
                        QStringLiteral("مقهى الريم"), QStringLiteral("referral"), 2500, QStringLiteral("qualified")),
                   converted});
    // The first is due yesterday and still open, the second is due in three days, and the third is
    // done. The done one has a null customer id, a null due date and no customer object, so it
    // belongs to nobody and cannot be sorted by date without a rule for null.
    _collections.insert(
        kFollowUps, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("fu-001")},
                                           {QStringLiteral("type"), QStringLiteral("call")},
                                           {QStringLiteral("customerId"), QStringLiteral("cus-002")},
                                           {QStringLiteral("customer"), sarah},
                                           {QStringLiteral("notes"), QStringLiteral("Call about the catering order")},
                                           {QStringLiteral("dueDate"), day(-1)},
                                           {QStringLiteral("createdAt"), at(-3, 9)},
                                           {QStringLiteral("completed"), false}},
                               QJsonObject{{QStringLiteral("id"), QStringLiteral("fu-002")},
                                           {QStringLiteral("type"), QStringLiteral("meeting")},
                                           {QStringLiteral("customerId"), QStringLiteral("cus-001")},
                                           {QStringLiteral("customer"), otaibi},
                                           {QStringLiteral("notes"), QStringLiteral("عرض باقة القهوة السنوية")},
                                           {QStringLiteral("dueDate"), day(3)},
                                           {QStringLiteral("createdAt"), at(-1, 11)},
                                           {QStringLiteral("completed"), false}},
                               QJsonObject{{QStringLiteral("id"), QStringLiteral("fu-003")},
                                           {QStringLiteral("type"), QStringLiteral("email")},
                                           {QStringLiteral("customerId"), QJsonValue::Null},
                                           {QStringLiteral("notes"), QStringLiteral("Send the price list")},
                                           {QStringLiteral("dueDate"), QJsonValue::Null},
                                           {QStringLiteral("createdAt"), at(-7, 15)},
                                           {QStringLiteral("completed"), true}}});
    // One lies two days ahead and is still scheduled; the other was two days ago and is marked as
    // missed. The times are given as local hours, 16 and 13, and stored in UTC.
    _collections.insert(kAppointments,
                        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("apt-001")},
                                               {QStringLiteral("customerId"), QStringLiteral("cus-001")},
                                               {QStringLiteral("customer"), otaibi},
                                               {QStringLiteral("title"), QStringLiteral("تذوق القهوة")},
                                               {QStringLiteral("startTime"), at(2, 16)},
                                               {QStringLiteral("status"), QStringLiteral("scheduled")}},
                                   QJsonObject{{QStringLiteral("id"), QStringLiteral("apt-002")},
                                               {QStringLiteral("customerId"), QStringLiteral("cus-002")},
                                               {QStringLiteral("customer"), sarah},
                                               {QStringLiteral("title"), QStringLiteral("Catering tasting")},
                                               {QStringLiteral("startTime"), at(-2, 13)},
                                               {QStringLiteral("status"), QStringLiteral("no_show")}}});

    // The pending count is written by hand and matches the single pending invoice that
    // seedEInvoices creates; a change to the statuses there needs a change here. The last
    // submission time is null, not left out.
    _documents.insert(kEInvoiceStatusDoc, QJsonObject{{QStringLiteral("enabled"), true},
                                                      {QStringLiteral("onboarded"), false},
                                                      {QStringLiteral("phase"), 2},
                                                      {QStringLiteral("environment"), QStringLiteral("simulation")},
                                                      {QStringLiteral("status"), QStringLiteral("connected")},
                                                      {QStringLiteral("pendingCount"), 1},
                                                      {QStringLiteral("lastSubmissionAt"), QJsonValue::Null}});
    // These three fill collections of their own. They run after the clearing at the top, and their
    // records use the branch and cashier ids set up above.
    seedEInvoices();
    seedKitchenOrders();
    seedShiftHistory();
    // The two templates differ only in their heading. The invoice number placeholder is stored as
    // plain text and nothing here fills it in.
    _documents.insert(
        kPrintTemplatesDoc,
        QJsonObject{
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("tax_html"), QStringLiteral("<!doctype html><html dir=\"rtl\"><body><h1>فاتورة ضريبية</h1>"
                                                        "<p>{{invoiceNumber}}</p></body></html>")},
            {QStringLiteral("normal_html"), QStringLiteral("<!doctype html><html dir=\"rtl\"><body><h1>فاتورة</h1>"
                                                           "<p>{{invoiceNumber}}</p></body></html>")}});
}

} // namespace tamrik
