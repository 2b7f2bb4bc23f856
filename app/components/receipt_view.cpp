/*
 * Builds the receipt shown on screen after a sale or for a reprint, and waits until it is closed.
 * ReceiptDialog::show finds the language, creates the dialog, limits its height to the window and
 * opens it over the context's window. The constructor builds everything once, from top to bottom:
 * a header band, optional notices, the store, the lines, the amounts and the QR code go into a
 * scroll area, and the button stands below it. The helpers label, row and divider give unparented
 * widgets that the layouts adopt. PinnedTotal watches the scroll area and shows a copy of the
 * total while the real row is out of reach.
 */
#include "components/receipt_view.h"

#include "components/app_icons.h"
#include "components/dialog_result.h"
#include "components/fitted_scroll_area.h"
#include "components/window_overlay.h"
#include "core/bidi_text.h"
#include "core/money.h"
#include "l10n/app_localizations.h"
#include "printing/receipt_format.h"
#include "printing/receipt_text_limit.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qrcodegen/qrcodegen.hpp>

namespace tamrik {

namespace {

// These are kept as QRgb because the same value goes into style sheets through rgbCss and into
// icons and properties through QColor.
constexpr QRgb kReprintOrange = 0xFFF97316;
constexpr QRgb kOfflineAmber = 0xFFD97706;
constexpr QRgb kDoneGreen = 0xFF16A34A;
constexpr QRgb kTotalOrange = 0xFFEA580C;
constexpr QRgb kGrey = 0xFF6B7280;
constexpr QRgb kDark = 0xFF1F2430;
// In logical pixels; qrPixmap draws at twice this size for sharp edges on dense screens.
constexpr int kQrSize = 128;
// The inset and spacing are shared by the receipt's body and PinnedTotal, so that the copy of the
// total lines up with the row it stands for.
constexpr int kBodyInset = 16;
constexpr int kBodySpacing = 6;

// The alpha stored in the colour is ignored and alphaPercent is used instead: kReprintOrange at
// 100 becomes "rgba(249,115,22,1)".
QString rgbCss(QRgb c, int alphaPercent = 100)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(alphaPercent / 100.0);
}

// Each text passes through cutForReceipt first, so strings from the receipt data need no cutting
// by the callers. The label wraps by default; callers turn that off for amounts.
QLabel *label(const QString &text, const QString &name, int px, QRgb color, int weight = 500)
{
    auto *l = new QLabel(cutForReceipt(text));
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:%3; background:transparent;")
                         .arg(rgbCss(color))
                         .arg(px)
                         .arg(weight));
    return l;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("receiptDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E5E7EB;"));
    return line;
}

// A label at the start of the line and its value at the end; the large form is bigger and bold.
QWidget *row(const QString &name, const QString &text, const QString &value, bool large = false,
             QRgb valueColor = kDark)
{
    // The name goes on the row, while its two labels are called "label" and "value" in each row,
    // so look them up within their row.
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    QLabel *l = label(text, QStringLiteral("label"), large ? 18 : 13, large ? kDark : kGrey, large ? 800 : 500);
    QLabel *v = label(value, QStringLiteral("value"), large ? 20 : 13, valueColor, large ? 800 : 600);
    // An amount must not break over two lines. The text beside it has the stretch and gives way by
    // wrapping.
    v->setWordWrap(false);
    h->addWidget(l, 1);
    h->addWidget(v, 0, Qt::AlignVCenter);
    return w;
}

// Gives none when the text cannot be encoded, for instance when it is too long for the largest QR
// version; the caller then shows a text in its place.
std::optional<QPixmap> qrPixmap(const QString &text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        // Takes the smallest version from 1 to 40 that holds the text, picks the mask
        // automatically (-1) and keeps the LOW correction level even if a higher one would fit
        // (false).
        const auto qr = qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(utf8.constData()),
                                                          qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, false);
        const int n = qr.getSize();
        QImage image(kQrSize * 2, kQrSize * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // A module is usually a fraction of a pixel: version 1 has 21 modules a side, so 256 / 21
        // is about 12.19. Rounding it to whole pixels would leave the code smaller or larger than
        // the image.
        const double m = double(image.width()) / n;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (qr.getModule(x, y))
                    p.fillRect(QRectF(x * m, y * m, m, m), Qt::black);
        // The painter has to let go of the image before it is converted.
        p.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        // At a ratio of 2 the 256 pixels take up 128 logical ones, which is kQrSize.
        pixmap.setDevicePixelRatio(2.0);
        return pixmap;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A copy of the total row held at the foot of the scrolled receipt while the row itself is below it, so a
// receipt taller than its window never shows its total cut or out of sight; scrolled far enough, the row
// reaches the same place and the copy gives way to it.
class PinnedTotal final : public QWidget
{
public:
    // Its parent is the viewport, not the scrolled content, so it stays put while the receipt
    // moves. The copy is adopted by the layout. The total row must already be inside the scrolled
    // content, because follow maps its position to the viewport.
    PinnedTotal(QScrollArea *scroll, QWidget *total, QWidget *copy)
        : QWidget(scroll->viewport()), _scroll(scroll), _total(total)
    {
        setObjectName(QStringLiteral("receiptTotalPinned"));
        setAutoFillBackground(true); // the receipt's own background beneath
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kBodyInset, 0, kBodyInset, 0);
        column->setSpacing(kBodySpacing);
        column->addWidget(divider());
        column->addWidget(copy);
        // Two widgets are watched: the viewport changes size with the dialog, and the content when
        // its texts wrap differently. Scrolling itself is caught by the scroll bar's signals.
        scroll->viewport()->installEventFilter(this);
        scroll->widget()->installEventFilter(this);
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PinnedTotal::follow);
        connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PinnedTotal::follow);
        follow();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            follow();
        // The events are only observed; returning true would keep them from the viewport and the
        // content.
        return false;
    }

private:
    // Places the copy along the foot of the viewport and decides whether it is needed. With a
    // viewport 500 high and the row's lower edge at 620, it shows at scroll 0; at scroll 120 the
    // edge maps to exactly 500 and the copy hides.
    void follow()
    {
        const QWidget *viewport = _scroll->viewport();
        const int height = sizeHint().height();
        setGeometry(0, viewport->height() - height, viewport->width(), height);
        const int totalBottom = _total->mapTo(viewport, QPoint(0, _total->height())).y();
        setVisible(totalBottom > viewport->height());
        // The content is a sibling in the same viewport, so the copy has to be lifted above it.
        raise();
    }

    QScrollArea *_scroll;
    QWidget *_total;
};

} // namespace

ReceiptDialog::ReceiptDialog(ReceiptData data, double change, bool printed, bool reprint, const AppLocalizations *texts,
                             QWidget *parent)
    : QDialog(parent), _data(std::move(data)), _change(change), _printed(printed), _reprint(reprint)
{
    // The language is settled once, here. texts is not kept, so a later change of language does
    // not reach an open receipt.
    const bool en = texts ? texts->isEnglish() : globalIsEnglish();
    // Hides QObject::tr inside the constructor: it simply picks one of the two texts given.
    auto tr = [en](const QString &english, const QString &arabic) { return en ? english : arabic; };
    // The data parameter has been moved from by now, so everything below reads _data.
    const ReceiptData &d = _data;
    const bool tax = d.taxInvoice();

    setObjectName(QStringLiteral("receiptDialog"));
    setMaximumWidth(kMaxWidth);
    setMinimumWidth(300);
    setLayoutDirection(en ? Qt::LeftToRight : Qt::RightToLeft);
    setStyleSheet(
        QStringLiteral("#receiptDialog { background:white; border-radius:%1px; }").arg(AppTheme::kDialogRadius));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // As tall as the receipt, up to the room its window gives: only then does the receipt scroll, and the
    // button below it stays in sight either way.
    auto *scroll = new FittedScrollArea(QWIDGETSIZE_MAX, this);
    scroll->setObjectName(QStringLiteral("receiptScroll"));
    outer->addWidget(scroll, 1);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("receiptContent"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);

    // 1. Header band: its colour, icon and texts tell the state.
    QRgb color = kDoneGreen;
    AppIcon icon = AppIcon::Check;
    QString title = tr(QStringLiteral("Sale completed"), QStringLiteral("تم إتمام البيع"));
    QString subtitle = tr(QStringLiteral("Invoice "), QStringLiteral("فاتورة ")) + isolated(d.invoiceNumber);
    QString state = QStringLiteral("completed");
    // A reprint is tested first, so reprinting a receipt that is still unsynced shows the orange
    // header and keeps the invoice number as its subtitle.
    if (_reprint) {
        color = kReprintOrange;
        icon = AppIcon::Receipt;
        title = tr(QStringLiteral("Invoice"), QStringLiteral("الفاتورة"));
        state = QStringLiteral("reprint");
    } else if (d.unsynced) {
        color = kOfflineAmber;
        icon = AppIcon::CloudOff;
        subtitle =
            tr(QStringLiteral("Offline — will sync automatically"), QStringLiteral("دون اتصال — ستُزامَن تلقائياً"));
        state = QStringLiteral("offline");
    }
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("receiptHeader"));
    // The state and colour are also set as dynamic properties, where other code can read them; the
    // style sheet below goes by the object name alone.
    header->setProperty("state", state);
    header->setProperty("color", QColor::fromRgba(color));
    header->setStyleSheet(QStringLiteral("#receiptHeader { background:%1; }").arg(rgbCss(color)));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 20, 16, 16);
    auto *iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("receiptHeaderIcon"));
    iconLabel->setPixmap(appIconPixmap(icon, Qt::white, 46));
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setProperty("icon", int(icon));
    headerLayout->addWidget(iconLabel);
    QLabel *titleLabel = label(title, QStringLiteral("receiptTitle"), 18, 0xFFFFFFFF, 800);
    titleLabel->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(titleLabel);
    QLabel *subtitleLabel = label(subtitle, QStringLiteral("receiptSubtitle"), 13, 0xFFFFFFFF, 500);
    // This replaces the whole sheet set by label, so the size and the transparent background have
    // to be given again.
    subtitleLabel->setStyleSheet(
        QStringLiteral("color:rgba(255,255,255,0.7); font-size:13px; background:transparent;"));
    subtitleLabel->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(subtitleLabel);
    column->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kBodyInset, 8, kBodyInset, 0);
    body->setSpacing(kBodySpacing);
    column->addLayout(body);

    // 2. The printing-failed notice.
    if (!_printed) {
        // This depends on _printed alone, so the notice can stand under any of the three headers.
        auto *notice = new QFrame;
        notice->setObjectName(QStringLiteral("receiptPrintFailed"));
        notice->setStyleSheet(QStringLiteral("#receiptPrintFailed { background:#FEF3C7; border-radius:8px; }"));
        auto *h = new QHBoxLayout(notice);
        auto *warn = new QLabel;
        warn->setPixmap(appIconPixmap(AppIcon::Error, QColor::fromRgba(kOfflineAmber), 18));
        h->addWidget(warn, 0, Qt::AlignTop);
        h->addWidget(label(tr(QStringLiteral("Automatic printing failed — this is an on-screen copy"),
                              QStringLiteral("تعذّرت الطباعة التلقائية — هذه نسخة على الشاشة")),
                           QStringLiteral("receiptPrintFailedText"), 12, 0xFF92400E),
                     1);
        body->addWidget(notice);
    }

    // 3. The change due.
    if (_change > kMoneyEpsilon) {
        // A remainder no larger than kMoneyEpsilon does not open this box, so a sale paid exactly
        // shows none.
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("receiptChange"));
        box->setStyleSheet(QStringLiteral("#receiptChange { background:#FFFBEB; border:1px solid #FCD34D; "
                                          "border-radius:10px; }"));
        auto *v = new QVBoxLayout(box);
        QLabel *caption = label(tr(QStringLiteral("Change due"), QStringLiteral("الباقي للعميل")),
                                QStringLiteral("receiptChangeLabel"), 13, kOfflineAmber, 600);
        caption->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        QLabel *amount = label(moneyText(_change, en), QStringLiteral("receiptChangeValue"), 28, kOfflineAmber, 800);
        amount->setAlignment(Qt::AlignCenter);
        v->addWidget(amount);
        body->addWidget(box);
    }

    // 4-6. Store, VAT number, time.
    QLabel *store = label(d.storeName, QStringLiteral("receiptStoreName"), 16, kDark, 800);
    store->setAlignment(Qt::AlignCenter);
    body->addWidget(store);
    // The number needs both a tax invoice and a text; otherwise the line is left out rather than
    // shown empty.
    if (tax && !d.taxNumber.isEmpty()) {
        QLabel *vat = label(tr(QStringLiteral("VAT number: "), QStringLiteral("الرقم الضريبي: ")) + d.taxNumber,
                            QStringLiteral("receiptVatNumber"), 12, kGrey);
        vat->setAlignment(Qt::AlignCenter);
        body->addWidget(vat);
    }
    QLabel *time = label(receiptTime(d.createdAt), QStringLiteral("receiptTime"), 12, kGrey);
    time->setAlignment(Qt::AlignCenter);
    body->addWidget(time);
    body->addWidget(divider());

    // 8. The lines.
    for (const ReceiptLine &line : d.lines) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("receiptLine"));
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 2, 0, 2);
        auto *start = new QVBoxLayout;
        start->setSpacing(1);
        start->addWidget(label(receiptQty(line.qty) + QStringLiteral(" × ") + line.name,
                               QStringLiteral("receiptLineTitle"), 13, kDark, 600));
        if (!line.notes.isEmpty())
            start->addWidget(label(line.notes, QStringLiteral("receiptLineNotes"), 11, kOfflineAmber));
        // The discount is held as a positive amount and negated for display, so 5 is shown as
        // minus 5. The test leaves out lines without a discount.
        if (line.lineDiscount > 0) // Arabic in both languages
            start->addWidget(label(QStringLiteral("خصم البند: ") + moneyText(-line.lineDiscount, false),
                                   QStringLiteral("receiptLineDiscount"), 11, kGrey));
        h->addLayout(start, 1);
        QLabel *total = label(moneyText(line.lineTotal, en), QStringLiteral("receiptLineTotal"), 13, kDark, 600);
        total->setWordWrap(false);
        // Aligned to the top, so the amount stays level with the title when notes or a discount
        // make the line taller.
        h->addWidget(total, 0, Qt::AlignTop);
        body->addWidget(w);
    }
    body->addWidget(divider());

    // 10-14. Custom fields and the amounts.
    if (d.customFields)
        for (const auto &[fieldLabel, value] : *d.customFields)
            if (!value.trimmed().isEmpty())
                body->addWidget(row(QStringLiteral("receiptCustomField"), fieldLabel, value));
    // The subtotal, payment method and total stand on every receipt. The discount needs an amount
    // above zero, and the VAT row a tax invoice.
    body->addWidget(row(QStringLiteral("receiptSubtotal"),
                        tr(QStringLiteral("Subtotal"), QStringLiteral("الإجمالي الفرعي")),
                        moneyText(d.subtotalGross, en)));
    if (d.discount > 0)
        body->addWidget(row(QStringLiteral("receiptDiscount"), tr(QStringLiteral("Discount"), QStringLiteral("الخصم")),
                            moneyText(-d.discount, en)));
    if (tax)
        body->addWidget(row(QStringLiteral("receiptVat"),
                            tr(QStringLiteral("VAT ("), QStringLiteral("ضريبة القيمة المضافة (")) +
                                receiptVatRate(d.vatRate) + QStringLiteral("%)"),
                            moneyText(d.vatAmount, en)));
    body->addWidget(row(QStringLiteral("receiptPayment"),
                        tr(QStringLiteral("Payment method"), QStringLiteral("طريقة الدفع")), d.paymentLabel));
    body->addWidget(divider());
    // A widget can stand in only one place, so the total is built twice. Making both from one
    // function keeps their text and height the same, which lets the pinned copy give way to the
    // row without a visible jump.
    const auto totalRow = [&](const QString &name) {
        return row(name, tr(QStringLiteral("Total"), QStringLiteral("الإجمالي")), moneyText(d.total, en), true,
                   kTotalOrange);
    };
    QWidget *total = totalRow(QStringLiteral("receiptTotal"));
    body->addWidget(total);
    // Shown after the total and not taken off it: the total row keeps d.total, and this row tells
    // how much of it the membership balance covers.
    if (isNonZeroAmount(d.membershipAmount))
        body->addWidget(row(QStringLiteral("receiptWallet"),
                            tr(QStringLiteral("Deduct from membership balance"), QStringLiteral("خصم من رصيد العضوية")),
                            moneyText(-d.membershipAmount, en), false, kReprintOrange));

    // 17. The ZATCA QR code.
    if (tax && !textOf(d.zatcaQr).isEmpty()) {
        auto *qr = new QLabel;
        qr->setObjectName(QStringLiteral("receiptQr"));
        // The 12 extra pixels leave 6 on each side of the code, one of them taken by the border.
        qr->setFixedSize(kQrSize + 12, kQrSize + 12);
        qr->setAlignment(Qt::AlignCenter);
        qr->setStyleSheet(QStringLiteral("#receiptQr { background:white; border:1px solid #E5E7EB; border-radius:8px; "
                                         "color:#6B7280; font-size:12px; }"));
        // The dereference relies on the check above, which lets only a non-empty zatcaQr through.
        if (auto pixmap = qrPixmap(*d.zatcaQr)) {
            qr->setPixmap(*pixmap);
        } else {
            // The colour and font size in the style sheet above are for this text; the picture
            // does not use them.
            qr->setText(tr(QStringLiteral("Invoice QR"), QStringLiteral("رمز الفاتورة")));
        }
        body->addWidget(qr, 0, Qt::AlignHCenter);
        QLabel *caption =
            label(tr(QStringLiteral("Tax invoice QR (ZATCA)"), QStringLiteral("رمز الفاتورة الضريبية (ZATCA)")),
                  QStringLiteral("receiptQrCaption"), 11, kGrey);
        caption->setAlignment(Qt::AlignCenter);
        body->addWidget(caption);
    }

    // Created once the total is in the body. The viewport owns it, so no pointer is kept, and the
    // copy's own object name keeps it apart from the real row in lookups.
    new PinnedTotal(scroll, total, totalRow(QStringLiteral("receiptTotalCopy")));

    // 18. The one button.
    auto *button = new QPushButton(_reprint ? tr(QStringLiteral("Close"), QStringLiteral("إغلاق"))
                                            : tr(QStringLiteral("New sale"), QStringLiteral("بيع جديد")));
    // The name is the same for both texts, so code that looks for the button need not know whether
    // this is a reprint.
    button->setObjectName(QStringLiteral("receiptCloseButton"));
    button->setIcon(appIcon(_reprint ? AppIcon::Close : AppIcon::Cart, Qt::white, 20));
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:10px; "
                                         "font-size:15px; font-weight:700; }")
                              .arg(rgbCss(kReprintOrange)));
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    foot->addWidget(button);
    outer->addLayout(foot);
}

// The receipt opens before this returns to its caller, since a QCoro task runs at once up to its
// first wait. context is used only before that wait, so it need not outlive the open dialog.
QCoro::Task<> ReceiptDialog::show(QWidget *context, ReceiptData data, double change, bool printed, bool reprint)
{
    const AppLocalizations *texts = nullptr;
    try {
        texts = &AppLocalizations::of(context);
    } catch (const std::logic_error &) {
        texts = nullptr; // a window without installed texts follows the process-wide language
    }
    auto *dialog = new ReceiptDialog(std::move(data), change, printed, reprint, texts);
    WindowOverlay *overlay = WindowOverlay::of(context);
    // Leaves 48 pixels of the window free, but never goes below 240: a window 768 high allows 720,
    // and one 250 high allows 240 instead of 202. A longer receipt scrolls inside that height.
    if (const QWidget *window = overlay->window())
        dialog->setMaximumHeight(std::max(240, window->height() - 48));
    overlay->openDialog(dialog);
    QCoro::Task<std::optional<int>> closed = dialogFinished(dialog);
    // The result is dropped: the caller learns that the receipt was closed, not how.
    co_await closed;
}

} // namespace tamrik
