#include "components/accessible_names.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace tamrik {

void setToolTipName(QWidget *control, const QString &text)
{
    control->setToolTip(text);
    control->setAccessibleName(text);
}

void nameFieldAction(QLineEdit *field, QAction *action, const QString &name)
{
    for (QToolButton *button : field->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (button->defaultAction() == action)
            button->setAccessibleName(name);
}

void nameClearButton(QLineEdit *field, const QString &name)
{
    // Qt's own action of the clear mark, found by the object name Qt gives it.
    if (auto *clear = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        nameFieldAction(field, clear, name);
}

} // namespace tamrik
