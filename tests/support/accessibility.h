#pragma once
// What a screen reader or a driving tool sees of a screen: the accessible names of its controls.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <string>

namespace tamrik::test {

inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The controls shown under root (buttons, fields, lists) that have no accessible name, each written as its
// class and object name with its parent's; "" when every one has a name.
inline std::string unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        if (!control || !w->isVisibleTo(root) || !accessibleName(w).trimmed().isEmpty())
            continue;
        unnamed.append(QStringLiteral("%1 '%2' in '%3'")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                                w->parentWidget() ? w->parentWidget()->objectName() : QString()));
    }
    return unnamed.join(QStringLiteral("; ")).toStdString();
}

} // namespace tamrik::test
