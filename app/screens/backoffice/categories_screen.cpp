/*
 * Fills a records table from the controller's categories. All updates take one path: construction,
 * a controller change and a typed search each run apply(), which reads the language, filters by
 * the stored query and hands the table a complete new set of parameters.
 */
#include "screens/backoffice/categories_screen.h"

#include "components/records_page.h"
#include "components/records_table.h"
#include "components/ui_text.h"
#include "core/search_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

namespace tamrik {

CategoriesScreen::CategoriesScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _table(fillWithRecordsTable(this))
{
    setObjectName(QStringLiteral("categoriesScreen"));
    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &CategoriesScreen::apply);
    // The first fill does not wait for a change signal; without a controller it shows the headings
    // and no rows.
    apply();
}

void CategoriesScreen::apply()
{
    const bool english = uiIsEnglish(this);
    const auto t = [english](const char16_t *en, const char16_t *ar) { return QString::fromUtf16(english ? en : ar); };
    RecordsTable::Params params;
    params.title = t(u"Categories", u"الفئات");
    params.searchHint = t(u"Search for a category…", u"ابحث عن فئة…");
    params.columns = {t(u"Category name", u"اسم الفئة"), t(u"Parent category", u"الفئة الرئيسية"),
                      t(u"Status", u"الحالة")};
    // The catalog keeps no parents and lists active categories only.
    const RecordCell noParent = RecordCell::plain(t(u"No parent category", u"بدون فئة رئيسية"), QColor(kSecondaryGrey));
    const RecordCell active = statusPill(t(u"Active", u"نشط"), QColor(kSuccessGreen));
    if (_scope.controller) {
        for (const Category &category : _scope.controller->categories())
            if (matchesQuery(searchKey(category.name), _query))
                params.rows.append({RecordCell::bold(category.name), noParent, active});
    }
    params.onSearch = [this](const QString &typed) {
        // The query is kept in the screen, not in the parameters, so a rebuild caused by the
        // controller keeps the current filter.
        _query = searchQuery(typed);
        apply();
    };
    _table->apply(std::move(params));
}

} // namespace tamrik
