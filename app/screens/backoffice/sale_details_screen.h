#pragma once
// One invoice of the back office: its facts, lines and totals, and four actions on it (print again on the
// thermal printer or as an A4 invoice, send by WhatsApp, download its PDF or else open the service's public
// invoice page, create a return). Opened by the sales list and by the selling screen's invoices tab; the
// sale is loaded once per opening and nothing reloads after an action.
#include "engine/url_opener.h"
#include "models/company.h"
#include "models/sale.h"
#include "printing/receipt_data.h"
#include "screens/cashier/pos_scope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QIcon>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tamrik {

class LoadingBody;
class PageTitleBar;
class Spinner;

class SaleDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kWhatsAppShareAddress{"https://wa.me"};

    SaleDetailsScreen(PosScope scope, QString saleId, QString invoiceNumber, QWidget *parent = nullptr);

    // --- what the page and its actions are made of ---------------------------------------------------
    // The print model of a sale for the reprint and the PDF; payment and status labels always Arabic.
    static ReceiptData _receiptFor(const Sale &sale, const std::optional<Company> &company);
    // The digits of a phone for a WhatsApp link with the Saudi country code put in front where it is
    // missing; none when no 8 to 15 digits remain.
    static std::optional<QString> _waPhone(const std::optional<QString> &phone);
    // The share link, the message encoded as one URI component; without a phone it goes to no chat.
    static QByteArray _whatsAppLink(const std::optional<QString> &phone, const QString &message);
    // "Invoice <number>\nTotal: <total> ر.س\n<link>" in the language asked for; no link line without one.
    static QString _whatsAppMessage(const Sale &sale, const std::optional<QByteArray> &invoicePage, bool english);
    // The service's public page of a sale: the base URL without its "/api/v1" (or "/api/v1/"), then
    // "/invoice/" and the id as one path segment; none for an id that cannot be one (empty, "." or "..").
    static std::optional<QByteArray> _publicInvoiceUrl(const QString &baseUrl, const QString &saleId);
    // "فاتورة-<number>.pdf", with what a file name cannot hold (/ \ : * ? " < > | and control
    // characters) turned into "-": the number comes from the service and seeds the save dialog.
    static QString _pdfFileName(const QString &invoiceNumber);
    // The opener asked for an external application, then for the platform's default; false when neither
    // took the link. Never throws.
    static QCoro::Task<bool> _openExternal(UrlOpener *opener, QByteArray link);

    // --- the actions; each reports by toasts and dialogs and never throws ---------------------------
    void _reprint();
    void _whatsapp();
    void _download();
    // Opens the return of this sale; the button shows only to roles that may create returns.
    void _openReturn();

    const QString &saleId() const { return _saleId; }
    const QString &invoiceNumber() const { return _invoiceNumber; }
    bool loading() const { return !_loaded; }
    const std::optional<Sale> &sale() const { return _sale; }

private:
    struct Load;
    struct Tasks;

    void showLoaded();
    QWidget *actionsBlock();
    QWidget *factsBlock(const Sale &sale);
    QWidget *linesBlock(const Sale &sale);
    QString t(const QString &english, const QString &arabic) const;
    // The download button's sign of work from the tap until the PDF is made (the save dialog opens) or failed:
    // disabled, a spinner and "Preparing…".
    void showDownloading(bool downloading);

    PosScope _scope;
    QString _saleId;
    QString _invoiceNumber;
    bool _loaded = false;
    std::optional<Sale> _sale;
    std::optional<QString> _loadError;

    PageTitleBar *_titleBar = nullptr;
    LoadingBody *_body = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    bool _downloading = false;
    QPushButton *_downloadButton = nullptr;
    Spinner *_downloadSpinner = nullptr;
    std::pair<QIcon, QString> _downloadIdle; // what the button shows when not busy
};

} // namespace tamrik
