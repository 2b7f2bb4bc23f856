#pragma once
// The entry page of customer relations: four cards, one per list of the service (follow-ups,
// appointments, memberships, leads), each opening its list above the hub. It holds no state, loads
// nothing and checks no right: each list checks its own.
#include "components/app_icons.h"
#include "screens/cashier/pos_scope.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace tamrik {

class PageTitleBar;

class CrmScreen : public QWidget
{
    Q_OBJECT
public:
    struct Card {
        QString kind; // the list's path word at the service
        AppIcon icon;
    };
    // The cards in their fixed order.
    static const QList<Card> &cards();

    explicit CrmScreen(PosScope scope, QWidget *parent = nullptr);

    // The card's label in the page's language; any kind but the three named is the follow-ups one.
    QString _label(const QString &kind) const;
    // Pushes the list page of kind above the hub, with the hub's scope.
    void _open(const QString &kind);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *_card(const Card &card);
    void relabel();

    PosScope _scope;
    PageTitleBar *_titleBar = nullptr;
    QList<QLabel *> _labels; // in card order
};

} // namespace tamrik
