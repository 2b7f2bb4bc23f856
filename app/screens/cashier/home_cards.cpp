/*
 * Builds the hub's card data as two static lists, each made on first use and then handed out by
 * reference for the rest of the run. Two helpers fill the positional HomeCard fields, and the two
 * kinds differ in what those helpers leave empty: back-office cards have no role list and no
 * badge, while ERP cards carry a module key and a badge. The route doubles as a card's key, since
 * the hub files its tiles and finds its pages by it, so it must stay unique across both lists.
 */
#include "screens/cashier/home_cards.h"

namespace tamrik {

namespace {

// Always sets a permission, so the role list stays empty and is never consulted for these cards.
// The values go in by position and must follow the field order of HomeCard. The accent is plain
// RGB: 0xF97316 becomes red 249, green 115, blue 22, fully opaque.
HomeCard nav(const char16_t *en, const char16_t *ar, const char *route, AppIcon icon, QRgb accent,
             const char *permission, std::optional<QString> moduleKey = std::nullopt)
{
    return {QString::fromUtf16(en),
            QString::fromUtf16(ar),
            QString::fromLatin1(route),
            icon,
            QColor::fromRgb(accent),
            QString::fromLatin1(permission),
            std::nullopt,
            std::move(moduleKey),
            std::nullopt};
}

// Takes the permission and the roles as optionals because a card uses one or the other; with both
// empty the hub would hide it from everyone.
HomeCard erp(const char16_t *en, const char16_t *ar, const char *route, AppIcon icon, QRgb accent,
             std::optional<QString> permission, std::optional<QStringList> roles, const char *moduleKey,
             const char *badge)
{
    return {
        QString::fromUtf16(en),    QString::fromUtf16(ar), QString::fromLatin1(route), icon,
        QColor::fromRgb(accent),   std::move(permission),  std::move(roles),           QString::fromLatin1(moduleKey),
        QString::fromLatin1(badge)};
}

} // namespace

const QList<HomeCard> &homeNavCards()
{
    // The order here is the order on the hub. Only the CEO dashboard passes a module key, so it
    // alone also depends on an enabled module, "accounting".
    static const QList<HomeCard> cards{
        nav(u"Products", u"المنتجات", "/products", AppIcon::Box, 0xF97316, "products"),
        nav(u"Categories", u"الفئات", "/categories", AppIcon::Tag, 0x8B5CF6, "categories"),
        nav(u"Inventory", u"المخزون", "/inventory", AppIcon::Store, 0x0EA5E9, "inventory"),
        nav(u"Batches & expiry", u"الدفعات والصلاحية", "/inventory/batches", AppIcon::Calendar, 0xEAB308, "batches"),
        nav(u"Stocktake", u"الجرد", "/stocktakes", AppIcon::Clipboard, 0x14B8A6, "stocktakes"),
        nav(u"Branches", u"الفروع", "/warehouses", AppIcon::Globe, 0x6366F1, "branches"),
        nav(u"Sales", u"المبيعات", "/sales", AppIcon::Receipt, 0x16A34A, "sales"),
        nav(u"Returns", u"المرتجعات", "/returns", AppIcon::Undo, 0xDC2626, "returns"),
        nav(u"Customers", u"العملاء", "/customers", AppIcon::Person, 0x2563EB, "customers"),
        nav(u"Purchases", u"المشتريات", "/purchases", AppIcon::Cart, 0xD97706, "purchases"),
        nav(u"Reorder", u"إعادة الطلب", "/purchases/reorder", AppIcon::Refresh, 0xEA580C, "reorder"),
        nav(u"Suppliers", u"الموردون", "/suppliers", AppIcon::Truck, 0x0891B2, "suppliers"),
        nav(u"Apps", u"التطبيقات", "/apps", AppIcon::Grid, 0x7C3AED, "modules"),
        nav(u"CEO dashboard", u"لوحة المدير التنفيذي", "/ceo-dashboard", AppIcon::Chart, 0x0F766E, "ceo",
            QStringLiteral("accounting")),
        nav(u"Reports", u"التقارير", "/reports", AppIcon::Report, 0x2563EB, "reports_inventory"),
        nav(u"Users", u"المستخدمون", "/users", AppIcon::People, 0x4F46E5, "settings"),
        nav(u"Activity log", u"سجل الأنشطة", "/activity-logs", AppIcon::History, 0x64748B, "activity"),
        nav(u"Settings", u"الإعدادات", "/settings", AppIcon::Settings, 0x475569, "settings"),
    };
    return cards;
}

const QList<HomeCard> &homeErpCards()
{
    // Human resources, delivery and the kitchen display have no permission and name their roles
    // instead; of these three only the kitchen display admits "cashier".
    static const QList<HomeCard> cards{
        erp(u"Accounting", u"المحاسبة", "/accounting", AppIcon::Calculator, 0x059669, QStringLiteral("accounting"),
            std::nullopt, "accounting", "ERP"),
        erp(u"E-invoicing", u"الفاتورة الإلكترونية", "/einvoicing", AppIcon::Hash, 0x0D9488,
            QStringLiteral("einvoicing"), std::nullopt, "einvoicing", "ZATCA"),
        erp(u"Customer management", u"إدارة العملاء", "/crm", AppIcon::People, 0xDB2777, QStringLiteral("crm"),
            std::nullopt, "crm", "ERP"),
        erp(u"Human resources", u"الموارد البشرية", "/hr", AppIcon::Briefcase, 0x9333EA, std::nullopt,
            QStringList{QStringLiteral("admin"), QStringLiteral("manager"), QStringLiteral("hr_officer")}, "hr", "ERP"),
        erp(u"Operations & projects", u"العمليات والمشاريع", "/operations", AppIcon::Clipboard, 0x0284C7,
            QStringLiteral("operations"), std::nullopt, "operations", "ERP"),
        erp(u"Specialized sectors", u"القطاعات المتخصصة", "/industries", AppIcon::Factory, 0x78716C,
            QStringLiteral("sectors"), std::nullopt, "industries", "ERP"),
        erp(u"Delivery service", u"خدمة التوصيل", "/delivery", AppIcon::Truck, 0xE11D48, std::nullopt,
            QStringList{QStringLiteral("admin"), QStringLiteral("manager"), QStringLiteral("sales_staff")}, "delivery",
            "ERP"),
        erp(u"Kitchen display", u"شاشة المطبخ", "/kds", AppIcon::Monitor, 0xF59E0B, std::nullopt,
            QStringList{QStringLiteral("admin"), QStringLiteral("manager"), QStringLiteral("sales_staff"),
                        QStringLiteral("cashier")},
            "kds", "KDS"),
    };
    return cards;
}

} // namespace tamrik
