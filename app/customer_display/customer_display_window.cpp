#include "customer_display/customer_display_window.h"

#include "engine/engine.h"

#include <QWidget>

namespace tamrik {

void runCustomerDisplayWindow(Engine &engine, qint64 windowId, const QJsonObject &args)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("customerDisplayPlaceholder"));
    root->setProperty("windowId", windowId);
    root->setProperty("args", args.toVariantMap());
    engine.runApp(root);
}

} // namespace tamrik

extern "C" Q_DECL_EXPORT void secondaryDisplayMain() {}
