#pragma once
// The company's standing with ZATCA e-invoicing as the service reports it: a banner while it is not
// registered, the e-invoices with their ZATCA status, and the send log. It reads three things once when
// it opens, each shown on its own, and sends nothing. Pushed by the module hub.
#include "screens/cashier/pos_scope.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace tamrik {

class PageTitleBar;
class RecordsGrid;

class EInvoicingScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EInvoicingScreen(PosScope scope, QWidget *parent = nullptr);

    // One read of the page: running until done, then its value or its error.
    template <typename T> struct Read {
        bool done = false;
        std::optional<QString> error;
        T value{};
    };

    struct ZatcaStatus {
        QColor color;
        QString label;
    };
    // Labels follow the process-wide texts.
    static ZatcaStatus _zatcaStatus(const QJsonValue &status);
    // "yyyy-MM-dd  HH:mm" of the parsed value in its own zone; "" when it does not parse.
    static QString _date(const QJsonValue &value);
    static QLabel *_pill(const QJsonValue &status, QWidget *parent = nullptr);

    bool bannerShown() const;
    // Some of the three reads have not answered yet.
    bool reading() const { return !_invoices.done || !_subs.done || !_status.done; }

private:
    struct Tasks;

    QString t(const char16_t *english, const char16_t *arabic) const;
    void rebuild();
    void _invoicesTab();
    void _submissionsTab();
    // Spinner, error text, empty text or content, in that order; false when the content is not due.
    template <typename T>
    bool showState(QStackedWidget *page, QLabel *message, const Read<T> &read, const QString &emptyText);

    PosScope _scope;
    Read<QList<QJsonObject>> _invoices;
    Read<QList<QJsonObject>> _subs;
    Read<QJsonObject> _status;

    PageTitleBar *_titleBar = nullptr;
    QWidget *_banner = nullptr;
    QLabel *_bannerText = nullptr;
    QTabWidget *_tabs = nullptr;
    QStackedWidget *_invoicesPage = nullptr;
    QLabel *_invoicesMessage = nullptr;
    RecordsGrid *_invoiceTable = nullptr;
    QStackedWidget *_subsPage = nullptr;
    QLabel *_subsMessage = nullptr;
    QWidget *_subsRows = nullptr;
    QVBoxLayout *_subsLayout = nullptr;
};

} // namespace tamrik
