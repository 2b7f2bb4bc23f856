#pragma once
// The follow-ups of the seller (calls, e-mails, meetings and notes about customers) as the service holds
// them: a plain list, open entries past their due date marked overdue. A user with the right to edit ends
// an open one; a user with the right to create adds one through the new-follow-up form.
#include "components/app_icons.h"
#include "components/pickers.h"
#include "screens/crm/crm_list_page.h"

#include <QColor>
#include <QDateTime>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tamrik {

class PageTitleBar;

class FollowUpsScreen : public CrmListPage
{
    Q_OBJECT
public:
    explicit FollowUpsScreen(PosScope scope, Pickers &pickers = Pickers::inWindow(), QWidget *parent = nullptr);

    // "completed" is exactly true.
    static bool _completed(const QJsonObject &followUp);
    // Open, and its due date (a date alone is local midnight) lies strictly before now.
    static bool _overdue(const QJsonObject &followUp, const QDateTime &now);
    // The four kinds; any other text, or none, is a note. Labels follow the process-wide texts.
    static QString _typeAr(const QString &type);
    static QColor _typeColor(const QString &type);
    static AppIcon _typeIcon(const QString &type);

    void _complete(const QJsonObject &followUp);
    void _openCreate();

protected:
    void redraw() override;

private:
    QWidget *_tile(const QJsonObject &followUp, const QDateTime &now);

    PageTitleBar *_titleBar = nullptr;
    QPushButton *_addButton = nullptr;
    QStackedWidget *_body = nullptr;
    QLabel *_message = nullptr;
    QWidget *_spinnerPage = nullptr;
    QWidget *_listPage = nullptr;
    QWidget *_rows = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
};

} // namespace tamrik
