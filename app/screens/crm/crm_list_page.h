#pragma once
// What the four customer-relations lists share: the records of one kind as the last finished load left
// them, the loading flag and the load error, the rights of the signed-in role, and the road from a list
// action or a saved dialog back to a reload. A subclass draws everything in redraw(), which runs on every
// change of these and of the sign-in or the language.
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tamrik {

class CrmDialog;
class Pickers;

class CrmListPage : public QWidget
{
    Q_OBJECT
public:
    const QList<QJsonObject> &records() const { return _records; }
    bool loading() const { return _loading; }
    const std::optional<QString> &loadError() const { return _loadError; }
    // Rights in "crm" of the role signed in now; none signed in may do nothing.
    bool canCreate() const;
    bool canEdit() const;

    // The text form of a record's "id"; none when it is missing, null or empty, so that such a record
    // offers no action and no request goes out with an empty or "null" path segment.
    static std::optional<QString> idOf(const QJsonObject &record);

    // (Re)loads the list; never fails. Loads are not serialised: the last one to finish wins.
    void _load();

protected:
    // kind is the list's path word at the service ("leads", "followups", …).
    CrmListPage(PosScope scope, Pickers &pickers, QString kind, QWidget *parent);

    virtual void redraw() = 0;
    void changeEvent(QEvent *event) override;

    const PosScope &scope() const { return _scope; }
    Pickers &pickers() const { return _pickers; }
    bool english() const;
    QString t(const char16_t *english, const char16_t *arabic) const;
    // The controller for a request or a dialog; none once the sign-in is gone.
    std::shared_ptr<PosController> controller() const;

    // A change sent from the list (status, conversion, completion), named by key (the action and the
    // record): success reloads, a failure shows the error toast while the page lives. While a change runs,
    // and after its success until the reload has answered, the same key starts nothing: a double tap sends
    // one request, and the row cannot offer a conversion that has already been made.
    void runAction(const QString &key, std::function<QCoro::Task<void>()> action);
    // A change under key is running; its control shows disabled.
    bool running(const QString &key) const { return _running.contains(key); }
    // Opens the dialog (the page's window owns it) and reloads when it reports a save.
    void openDialog(CrmDialog *dialog);

private:
    // Shows the loading sign and loads; ends when the answer has been shown (or the page is gone).
    static QCoro::Task<void> reload(QPointer<CrmListPage> self);
    static QCoro::Task<void> runLoad(QPointer<CrmListPage> self, std::shared_ptr<PosController> controller,
                                     QString kind);
    static QCoro::Task<void> runChange(QPointer<CrmListPage> self, QString key,
                                       std::function<QCoro::Task<void>()> action);
    static QCoro::Task<void> awaitDialog(QPointer<CrmListPage> self, CrmDialog *dialog);
    std::optional<QString> role() const;

    PosScope _scope;
    Pickers &_pickers;
    QString _kind;
    QList<QJsonObject> _records;
    bool _loading = true;
    std::optional<QString> _loadError;
    QSet<QString> _running;
};

} // namespace tamrik
