/*
 * Shows three independent controller reads: invoices and submissions in two tabs, and a
 * registration status that decides whether a banner appears. The constructor builds the widgets,
 * calls rebuild() once for the loading state and then starts the reads. Each read stores its
 * outcome in its own member and calls rebuild() again, which renews the texts and refills both
 * tabs from whatever has arrived. Each tab is a stack of spinner, message and content, and
 * showState() picks the page.
 */
#include "screens/backoffice/einvoicing_screen.h"

#include "components/app_icons.h"
#include "components/page_title_bar.h"
#include "components/records_grid.h"
#include "components/row_list.h"
#include "components/spinner.h"
#include "components/tinted_badge.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "l10n/app_localizations.h"
#include "models/iso_date_time.h"
#include "models/json_values.h"
#include "screens/cashier/pos_colors.h"
#include "state/pos_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// Used as page indexes in the stacks from stateStack(), so the order here and the order of
// insertion there must stay the same.
enum TabPage { LoadingPage, MessagePage, ContentPage };

// Builds the three pages around the given content, which becomes a child of the stack. The message
// label is handed back through the pointer so that showState() can fill it later. Its object name
// comes from the stack's: "einvoicesTab" gives "einvoicesTabMessage".
QStackedWidget *stateStack(QWidget *content, QLabel **message, const QString &name)
{
    auto *stack = new QStackedWidget;
    stack->setObjectName(name);
    auto *loading = new QWidget(stack);
    auto *column = new QVBoxLayout(loading);
    column->addWidget(new Spinner(QColor(kSelectedOrange), 32, loading), 0, Qt::AlignCenter);
    // The first page inserted becomes the current one, so a new stack shows the spinner.
    stack->insertWidget(LoadingPage, loading);
    *message = new QLabel(stack);
    (*message)->setObjectName(name + QStringLiteral("Message"));
    (*message)->setAlignment(Qt::AlignCenter);
    (*message)->setWordWrap(true);
    (*message)->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    stack->insertWidget(MessagePage, *message);
    stack->insertWidget(ContentPage, content);
    return stack;
}

QLabel *boldLabel(const QString &text, int weight, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // font() gives a constant reference, so the weight is changed on a copy that is then set back.
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

} // namespace

// Being nested gives this helper the screen's own access to its members, which the member pointer
// below needs.
struct EInvoicingScreen::Tasks {
    // One body serves the three reads: the call says what to load, the member pointer says where
    // the outcome goes. The call is taken by value so that it, and the controller it holds, stay
    // in the coroutine while it waits. A failure is turned into text instead of being passed on,
    // and the value then stays empty.
    template <typename T, typename Call>
    static QCoro::Task<void> read(Call call, QPointer<EInvoicingScreen> screen, Read<T> EInvoicingScreen::*slot)
    {
        Read<T> result;
        try {
            result.value = co_await call();
        } catch (...) {
            result.error = exceptionText(std::current_exception());
        }
        // Set after success and failure alike; it is what ends the loading state.
        result.done = true;
        // The screen can be closed while the read runs. The outcome is then dropped, because the
        // member it belongs to no longer exists.
        if (!screen)
            co_return;
        (*screen).*slot = result;
        screen->rebuild();
    }
};

EInvoicingScreen::EInvoicingScreen(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("einvoicingScreen"));
    setAutoFillBackground(true);
    _titleBar = new PageTitleBar(this, QString(), this);

    _banner = new QFrame(this);
    _banner->setObjectName(QStringLiteral("zatcaBanner"));
    // The selector names this one frame, because a QLabel is a QFrame too and a general rule would
    // draw the border around the labels inside as well.
    _banner->setStyleSheet(QStringLiteral("QFrame#zatcaBanner { background: %1; border: 1px solid %2; "
                                          "border-radius: 12px; }")
                               .arg(cssColor(kWarningAmber, 0.10), cssColor(kWarningAmber, 0.30)));
    auto *bannerRow = new QHBoxLayout(_banner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    auto *info = new QLabel(_banner);
    info->setPixmap(appIconPixmap(AppIcon::Info, QColor(kWarningAmber), 22, devicePixelRatioF()));
    info->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    bannerRow->addWidget(info);
    _bannerText = new QLabel(_banner);
    _bannerText->setObjectName(QStringLiteral("zatcaBannerText"));
    _bannerText->setWordWrap(true);
    _bannerText->setStyleSheet(
        QStringLiteral("border: none; background: transparent; color: %1;").arg(cssColor(kWarningAmber)));
    bannerRow->addWidget(_bannerText, 1);

    // Made without a parent; the stack adopts it when stateStack() inserts it.
    _invoiceTable = new RecordsGrid;
    _invoiceTable->setObjectName(QStringLiteral("einvoiceTable"));
    _invoicesPage = stateStack(_invoiceTable, &_invoicesMessage, QStringLiteral("einvoicesTab"));

    const RowList subs = makeRowList(nullptr, QStringLiteral("submissionList"));
    // The rows widget becomes the parent of the entries and the layout places them, so both are
    // kept for _submissionsTab(); only the scroll area goes into the stack.
    _subsRows = subs.rows;
    _subsLayout = subs.layout;
    _subsLayout->setContentsMargins(12, 12, 12, 12);
    _subsPage = stateStack(subs.scroll, &_subsMessage, QStringLiteral("submissionsTab"));

    _tabs = new QTabWidget(this);
    _tabs->setObjectName(QStringLiteral("einvoicingTabs"));
    // The titles stay empty until rebuild() sets them by index, so invoices must be added first
    // and submissions second.
    _tabs->addTab(_invoicesPage, QString());
    _tabs->addTab(_subsPage, QString());

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    auto *bannerBox = new QVBoxLayout;
    bannerBox->setContentsMargins(12, 12, 12, 0);
    bannerBox->addWidget(_banner);
    page->addLayout(bannerBox);
    page->addWidget(_tabs, 1);
    // Needs all the widgets above to exist. It runs before the reads start, so titles and spinners
    // are in place even when no controller is set.
    rebuild();

    // The three reads start together; each shows on its own when it ends.
    if (!_scope.controller)
        return;
    // Each callable below holds a share of the controller, so it stays alive until the last read
    // has ended, even if the screen closes earlier.
    const std::shared_ptr<PosController> pos = _scope.controller->shared_from_this();
    const QPointer<EInvoicingScreen> self(this);
    // Named callables: GCC 12 destroys a class temporary passed to a coroutine twice.
    const auto invoices = [pos] { return pos->eInvoices(); };
    const auto submissions = [pos] { return pos->eInvoiceSubmissions(); };
    const auto status = [pos] { return pos->eInvoiceStatus(); };
    const QString area = QStringLiteral("[einvoicing]");
    startDetached(Tasks::read<QList<QJsonObject>>(invoices, self, &EInvoicingScreen::_invoices), area);
    startDetached(Tasks::read<QList<QJsonObject>>(submissions, self, &EInvoicingScreen::_subs), area);
    startDetached(Tasks::read<QJsonObject>(status, self, &EInvoicingScreen::_status), area);
}

QString EInvoicingScreen::t(const char16_t *english, const char16_t *arabic) const
{
    return uiText(this, QString::fromUtf16(english), QString::fromUtf16(arabic));
}

// Matches the status text exactly, including case. An unknown status is shown as it came, in grey:
// "queued" gives a grey "queued", and an empty text gives a dash.
EInvoicingScreen::ZatcaStatus EInvoicingScreen::_zatcaStatus(const QJsonValue &status)
{
    const QString text = jsonTextForm(status);
    if (text == QLatin1String("cleared"))
        return {QColor(kSuccessGreen), globalText(QStringLiteral("Cleared"), QStringLiteral("مُصفّاة"))};
    if (text == QLatin1String("reported"))
        return {QColor(kSuccessGreen), globalText(QStringLiteral("Reported"), QStringLiteral("مُبلّغة"))};
    if (text == QLatin1String("pending"))
        return {QColor(kWarningAmber), globalText(QStringLiteral("Sending"), QStringLiteral("قيد الإرسال"))};
    if (text == QLatin1String("failed"))
        return {QColor(kAlertRed), globalText(QStringLiteral("Failed"), QStringLiteral("فشلت"))};
    return {QColor(kSecondaryGrey), text.isEmpty() ? QStringLiteral("—") : text};
}

QString EInvoicingScreen::_date(const QJsonValue &value)
{
    // A value that cannot be parsed gives an empty text, not the dash used for other missing
    // fields.
    const std::optional<QDateTime> parsed = parseIsoDateTime(jsonTextForm(value));
    return parsed ? parsed->toString(QStringLiteral("yyyy-MM-dd  HH:mm")) : QString();
}

QLabel *EInvoicingScreen::_pill(const QJsonValue &status, QWidget *parent)
{
    const ZatcaStatus shown = _zatcaStatus(status);
    QLabel *pill = tintedBadge(shown.label, shown.color, false, parent);
    pill->setObjectName(QStringLiteral("zatcaPill"));
    return pill;
}

// Appears only after the status read has succeeded, so neither a pending nor a failed read claims
// that registration is missing. The comparison is with the JSON value true: a missing field, null,
// 1 or the text "true" all count as not registered.
bool EInvoicingScreen::bannerShown() const
{
    return _status.done && !_status.error && _status.value.value(QStringLiteral("onboarded")) != QJsonValue(true);
}

// Chooses the page for a read and returns true only when there is content to fill in, so callers
// stop on false. A pending or failed read holds an empty value too, so both cases must be tested
// before the empty one, or they would show the "nothing here" text.
template <typename T>
bool EInvoicingScreen::showState(QStackedWidget *page, QLabel *message, const Read<T> &read, const QString &emptyText)
{
    if (!read.done) {
        page->setCurrentIndex(LoadingPage);
        return false;
    }
    if (read.error) {
        message->setText(t(u"Loading failed\n", u"تعذّر التحميل\n") + *read.error);
        page->setCurrentIndex(MessagePage);
        return false;
    }
    if (read.value.isEmpty()) {
        message->setText(emptyText);
        page->setCurrentIndex(MessagePage);
        return false;
    }
    page->setCurrentIndex(ContentPage);
    return true;
}

// Runs once from the constructor and again after each read that ends while the screen exists, so
// what it calls must cope with any mix of pending, failed and finished reads, and with being
// repeated.
void EInvoicingScreen::rebuild()
{
    _titleBar->setTitle(t(u"E-invoicing (ZATCA)", u"الفاتورة الإلكترونية (ZATCA)"));
    _tabs->setTabText(0, t(u"Invoices", u"الفواتير"));
    _tabs->setTabText(1, t(u"Send log", u"سجل الإرسال"));
    _bannerText->setText(
        t(u"Not yet registered with ZATCA (Phase 2).", u"لم يتم التسجيل مع هيئة الزكاة بعد (المرحلة الثانية)."));
    _banner->setVisible(bannerShown());
    _invoicesTab();
    _submissionsTab();
}

void EInvoicingScreen::_invoicesTab()
{
    if (!showState(_invoicesPage, _invoicesMessage, _invoices, t(u"No invoices", u"لا توجد فواتير")))
        return;
    // Only a missing or null field becomes a dash; other values, such as the number 0, go through
    // jsonTextForm().
    const auto orDash = [](const QJsonValue &v) {
        return v.isUndefined() || v.isNull() ? QStringLiteral("—") : jsonTextForm(v);
    };
    QList<RecordRow> rows;
    for (const QJsonObject &invoice : std::as_const(_invoices.value)) {
        const ZatcaStatus status = _zatcaStatus(invoice.value(QStringLiteral("zatcaStatus")));
        rows.append(
            {RecordCell::bold(orDash(invoice.value(QStringLiteral("invoiceNumber")))),
             RecordCell::plain(_date(invoice.value(QStringLiteral("createdAt")))),
             RecordCell::plain(moneyText(jsonNumber(invoice.value(QStringLiteral("totalAmount"))), uiIsEnglish(this))),
             RecordCell::plain(orDash(invoice.value(QStringLiteral("zatcaIcv")))),
             statusPill(status.label, status.color)});
    }
    // The five headings must keep the order of the five cells built above. They are passed again
    // with each refill, so they follow the current language.
    _invoiceTable->setRows({t(u"Invoice number", u"رقم الفاتورة"), t(u"Date", u"التاريخ"), t(u"Total", u"الإجمالي"),
                            QStringLiteral("ICV"), t(u"Invoice status", u"حالة الفاتورة")},
                           std::move(rows));
}

void EInvoicingScreen::_submissionsTab()
{
    if (!showState(_subsPage, _subsMessage, _subs, t(u"No send log", u"لا يوجد سجل إرسال")))
        return;
    // Clears the rows of the previous rebuild from the front but leaves the layout's last item,
    // before which new rows are inserted. With three entries and two dividers the count is 6, so
    // five items go and one stays.
    while (_subsLayout->count() > 1) {
        QLayoutItem *item = _subsLayout->takeAt(0);
        // takeAt() only detaches the item; the widget and the layout item are separate objects and
        // each has to be deleted.
        delete item->widget();
        delete item;
    }
    // Zero-based and raised when an entry is named, so the first is "submission_0" and the divider
    // test above it still sees 0. Three entries therefore get two dividers, none before the first.
    int index = 0;
    for (const QJsonObject &submission : std::as_const(_subs.value)) {
        if (index > 0) {
            auto *divider = new QFrame(_subsRows);
            divider->setFrameShape(QFrame::HLine);
            _subsLayout->insertWidget(_subsLayout->count() - 1, divider);
        }
        // The title falls back in steps: the invoice number, then the submission's type, then a
        // dash when both are missing or null.
        QJsonValue title = submission.value(QStringLiteral("invoiceNumber"));
        if (title.isUndefined() || title.isNull())
            title = submission.value(QStringLiteral("type"));
        auto *entry = new QWidget(_subsRows);
        entry->setObjectName(QStringLiteral("submission_%1").arg(index++));
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(4, 8, 4, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *heading = boldLabel(title.isUndefined() || title.isNull() ? QStringLiteral("—") : jsonTextForm(title),
                                    QFont::Bold, entry);
        heading->setObjectName(QStringLiteral("submissionTitle"));
        texts->addWidget(heading);
        auto *date = new QLabel(_date(submission.value(QStringLiteral("createdAt"))), entry);
        date->setObjectName(QStringLiteral("submissionDate"));
        date->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
        texts->addWidget(date);
        // The stretch gives the texts the spare width, which pushes the status badge to the far
        // end of the row.
        row->addLayout(texts, 1);
        row->addWidget(_pill(submission.value(QStringLiteral("status")), entry));
        // Position count() - 1 is just before the last item, so entries keep the order of the
        // list: with one item left after clearing, the first entry goes in at 0 and the next
        // divider at 1.
        _subsLayout->insertWidget(_subsLayout->count() - 1, entry);
    }
}

} // namespace tamrik
