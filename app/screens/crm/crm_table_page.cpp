/*
 * Fills the page with one records table, passes it the load state of the list and supplies a
 * single add button to roles that may create.
 */
#include "screens/crm/crm_table_page.h"

#include "components/app_icons.h"
#include "theme/app_theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

CrmTablePage::CrmTablePage(PosScope scope, Pickers &pickers, QString kind, QWidget *parent)
    : CrmListPage(scope, pickers, std::move(kind), parent), _table(new RecordsTable(this, this))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(_table);
}

RecordsTable::Params CrmTablePage::baseParams()
{
    RecordsTable::Params params;
    params.loading = loading();
    params.error = loadError();
    return params;
}

QList<QWidget *> CrmTablePage::addAction(const QString &objectName, const QString &text)
{
    if (!canCreate())
        return {};
    // One button serves repeated redraws, so its click is connected once. If its owner deletes it,
    // the QPointer reads null and the next call builds another.
    if (!_add) {
        _add = new QPushButton;
        _add->setObjectName(objectName);
        _add->setIcon(appIcon(AppIcon::Plus, Qt::white, 18));
        AppTheme::markFilled(_add);
        connect(_add, &QPushButton::clicked, this, [this] { _openCreate(); });
    }
    _add->setText(text);
    return {_add.data()};
}

} // namespace tamrik
