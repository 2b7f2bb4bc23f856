/*
 * Builds the invoice page in its loading state, fetches the sale in a detached coroutine and then
 * fills the page once, with either the blocks or an error message. The coroutine owns the
 * controller through a shared pointer but only watches the page, so closing the page while it
 * loads is a normal case. The blocks are built from the stored sale after it arrives, and the
 * action buttons are connected to slots that read the same sale. The download state is shared with
 * the download task: it guards against a second start and drives the look of the button.
 */
#include "screens/backoffice/sale_details_screen.h"

#include "components/app_icons.h"
#include "components/flow_row.h"
#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "components/record_cell.h"
#include "components/records_grid.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/money.h"
#include "core/rbac.h"
#include "core/screen_text.h"
#include "screens/backoffice/quantity_text.h"
#include "screens/backoffice/sale_labels.h"
#include "screens/cashier/pos_colors.h"
#include "screens/cashier/pos_navigation.h"
#include "state/auth_state.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tamrik {

namespace {

constexpr int kPageInset = 14;
constexpr int kBlockGap = 14;
constexpr int kCardRadius = 14;
constexpr int kButtonGap = 8;
constexpr int kFactGapX = 28;
constexpr int kFactGapY = 12;
constexpr int kDividerHeight = 24;
constexpr int kSpinnerSize = 16;
constexpr int kSpinnerInset = 12;

// Weight is a plain number so that callers can pass QFont constants. A colour of 0 means none
// given: the label then gets no style sheet and keeps the colour of its surroundings.
QLabel *styledLabel(const QString &text, int px, int weight, QRgb color, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // Names, notes and numbers come from the sale, and a QLabel left to itself would guess whether
    // they are rich text. As plain text, a note holding "<b>" is shown letter for letter.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    if (color)
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

// A frame with the layout inside it, returned together so that a block can fill the column and
// hand back the frame. The frame owns the column.
struct Card {
    QFrame *frame;
    QVBoxLayout *column;
};

// The white card of the lower blocks, with its inset column.
Card _boxDeco(const QString &name)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    // The selector names this one frame because QLabel is itself a QFrame: a bare QFrame rule
    // would draw the border and rounding around the labels in the card as well. Each card
    // therefore needs its own object name.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: %3px; }")
                            .arg(name, cssColor(kLineGrey))
                            .arg(kCardRadius));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kPageInset, kPageInset, kPageInset, kPageInset);
    return {card, column};
}

// A grey label over a value element.
QWidget *_infoWidget(const QString &name, const QString &label, QWidget *value)
{
    auto *item = new QWidget;
    item->setObjectName(name);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(styledLabel(label, 12, QFont::Normal, kSecondaryGrey, item));
    // The item takes ownership here, so callers can build the value without a parent.
    value->setParent(item);
    // Leading alignment keeps the value at its natural width, so a status pill does not stretch
    // across the column, and it follows the layout direction in Arabic.
    column->addWidget(value, 0, Qt::AlignLeading);
    return item;
}

QWidget *_info(const QString &name, const QString &label, const QString &value)
{
    return _infoWidget(name, label, styledLabel(value, 14, QFont::Bold, 0));
}

// "<label>: <amount> ر.س" at the end of the line.
QWidget *_totalRow(bool english, const QString &name, const QString &label, double amount, bool bold = false,
                   std::optional<QRgb> color = std::nullopt)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    // The stretch takes the spare width and pushes label and amount to the trailing edge, so the
    // amounts of successive rows end at the same edge.
    line->addStretch(1);
    line->addWidget(styledLabel(label + QStringLiteral(": "), 14, bold ? QFont::ExtraBold : QFont::DemiBold,
                                color.value_or(kSecondaryGrey), row));
    // A given colour wins for both label and amount, as in the green paid row. Otherwise the label
    // is grey and the amount is dark, or orange when the row is bold, as for the final total.
    const QRgb amountColor = color.value_or(bold ? kSelectedOrange : kDarkText);
    auto *value = styledLabel(moneyText(amount, english), bold ? 16 : 14, bold ? QFont::ExtraBold : QFont::Bold,
                              amountColor, row);
    // The amount gets a name of its own, such as totalPaidAmount in the row totalPaid, so it can
    // be found apart from the row.
    value->setObjectName(name + QStringLiteral("Amount"));
    line->addWidget(value);
    return row;
}

// The colour applies to outlined buttons only; a filled one returns early with the theme's
// colours. The button has no parent yet and is taken over by the row it is added to.
QPushButton *actionButton(const QString &name, const QString &text, AppIcon icon, bool filled,
                          std::optional<QRgb> color = std::nullopt)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    // Inside a dialog a push button is auto-default, and Enter could then press it; these actions
    // are meant to start from a deliberate press.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    if (filled) {
        AppTheme::markFilled(button);
        button->setIcon(appIcon(icon, AppTheme::kOnPrimary, 18));
        return button;
    }
    AppTheme::markOutlined(button);
    const QColor tint = color ? QColor(*color) : AppTheme::kOutlinedText;
    button->setIcon(appIcon(icon, tint, 18));
    // The text and border are overridden only for a colour of the caller's own, so a plain
    // outlined button keeps the look the theme mark gives it.
    if (color)
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(tint.name()));
    return button;
}

} // namespace

// A nested type, so that its coroutine may write the page's private fields without being a member
// function bound to the page's lifetime.
struct SaleDetailsScreen::Load {
    // The parameters are taken by value because the coroutine goes on after its caller has
    // returned: references could dangle across the wait. The page is not touched until the wait is
    // over and it has been checked.
    static QCoro::Task<void> run(std::shared_ptr<PosController> pos, QString saleId, QPointer<SaleDetailsScreen> page)
    {
        std::optional<Sale> sale;
        std::optional<QString> error;
        try {
            sale = co_await pos->saleById(saleId);
        } catch (...) {
            // The error is kept as text and shown in the page, so a failed load takes the same
            // path as a successful one and ends the loading state too.
            error = exceptionText(std::current_exception());
        }
        if (!page)
            co_return; // left while it loaded
        // All three fields are set before showLoaded, which chooses between blocks and message by
        // reading them. _loaded turns true after a failure as well; it says that the attempt is
        // over, not that a sale exists.
        page->_loaded = true;
        page->_sale = sale;
        page->_loadError = error;
        page->showLoaded();
    }
};

SaleDetailsScreen::SaleDetailsScreen(PosScope scope, QString saleId, QString invoiceNumber, QWidget *parent)
    : QWidget(parent), _scope(scope), _saleId(std::move(saleId)), _invoiceNumber(std::move(invoiceNumber))
{
    setObjectName(QStringLiteral("saleDetailsScreen"));
    setAutoFillBackground(true);
    _titleBar = new PageTitleBar(this,
                                 t(QStringLiteral("Invoice details"), QStringLiteral("تفاصيل الفاتورة")) +
                                     QStringLiteral(" · ") + isolated(_invoiceNumber),
                                 this);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("saleDetailsScroll"));
    // The content follows the width of the viewport and scrolls only vertically, so the blocks
    // must fit the width they are given.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    // The column stays empty until showLoaded adds the blocks; the loading body covers that time.
    _contentLayout = new QVBoxLayout(content);
    _contentLayout->setContentsMargins(kPageInset, kPageInset, kPageInset, kPageInset);
    _contentLayout->setSpacing(kBlockGap);
    scroll->setWidget(content);
    _body = new LoadingBody(scroll, this);
    _body->setObjectName(QStringLiteral("saleDetailsBody"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_titleBar);
    page->addWidget(_body, 1);

    _body->showLoading();
    // With no controller there is nobody to ask, so no load starts and loading() stays true.
    if (!_scope.controller)
        return;
    // shared_from_this needs a controller that is already held by a shared pointer. This copy
    // keeps it alive until the load has ended, even if the rest of the program lets go of it
    // first.
    const std::shared_ptr<PosController> pos = _scope.controller->shared_from_this();
    const QPointer<SaleDetailsScreen> self(this);
    // The lambda passes copies on to run, so the coroutine has its own id and pointers and does
    // not lean on the lambda's captures.
    startDetached([pos, id = _saleId, self] { return Load::run(pos, id, self); }, QStringLiteral("[sale details]"));
}

QString SaleDetailsScreen::t(const QString &english, const QString &arabic) const
{
    return uiText(this, english, arabic);
}

// Must run only once per page, since it appends blocks to the column and removes none; a second
// call would show them twice. Load::run calls it once, after the single load.
void SaleDetailsScreen::showLoaded()
{
    // Without a sale there are no blocks and no actions. The second line carries the error's text
    // and is empty when no error was recorded.
    if (!_sale) {
        _body->showMessage(t(QStringLiteral("Couldn't load the invoice"), QStringLiteral("تعذّر تحميل الفاتورة")) +
                           QLatin1Char('\n') + _loadError.value_or(QString()));
        return;
    }
    _contentLayout->addWidget(actionsBlock());
    _contentLayout->addWidget(factsBlock(*_sale));
    _contentLayout->addWidget(linesBlock(*_sale));
    // Keeps the blocks at the top when the window is taller than they are.
    _contentLayout->addStretch(1);
    // Shown last, so the body changes from loading to a page that is already filled.
    _body->showContent();
}

// Also sets _downloadButton and _downloadSpinner, which showDownloading uses later; until this has
// run, that method changes only its flag.
QWidget *SaleDetailsScreen::actionsBlock()
{
    auto *row = new FlowRow(kButtonGap);
    row->setObjectName(QStringLiteral("saleActions"));
    QPushButton *print =
        actionButton(QStringLiteral("salePrint"), t(QStringLiteral("Print invoice"), QStringLiteral("طباعة الفاتورة")),
                     AppIcon::Printer, true);
    connect(print, &QPushButton::clicked, this, &SaleDetailsScreen::_reprint);
    row->addItem(print);
    QPushButton *whatsapp =
        actionButton(QStringLiteral("saleWhatsApp"), t(QStringLiteral("WhatsApp"), QStringLiteral("واتساب")),
                     AppIcon::Phone, false, kSuccessGreen);
    connect(whatsapp, &QPushButton::clicked, this, &SaleDetailsScreen::_whatsapp);
    row->addItem(whatsapp);
    _downloadButton =
        actionButton(QStringLiteral("saleDownload"),
                     t(QStringLiteral("Download invoice"), QStringLiteral("تنزيل الفاتورة")), AppIcon::Download, false);
    connect(_downloadButton, &QPushButton::clicked, this, &SaleDetailsScreen::_download);
    // A layout set on the button itself places the spinner inside it, at the leading edge, where
    // the icon stands when the button is idle.
    auto *spinnerBox = new QHBoxLayout(_downloadButton);
    spinnerBox->setContentsMargins(kSpinnerInset, 0, kSpinnerInset, 0);
    _downloadSpinner = new Spinner(AppTheme::kPrimary, kSpinnerSize, _downloadButton);
    _downloadSpinner->setObjectName(QStringLiteral("saleDownloadSpinner"));
    // Hidden explicitly, because a child widget would otherwise appear together with its parent.
    _downloadSpinner->hide();
    spinnerBox->addWidget(_downloadSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    spinnerBox->addStretch(1);
    row->addItem(_downloadButton);
    // The role stays empty when nobody is signed in, and Rbac::can then decides on the empty
    // value. It is read as the block is built, so a later change of role does not alter the row.
    std::optional<QString> role;
    if (_scope.auth && _scope.auth->user())
        role = _scope.auth->user()->role;
    if (Rbac::can(role, QStringLiteral("returns"), QStringLiteral("create"))) {
        QPushButton *createReturn = actionButton(QStringLiteral("saleReturn"),
                                                 t(QStringLiteral("Create return"), QStringLiteral("إنشاء مرتجع")),
                                                 AppIcon::Undo, false, kWarningAmber);
        connect(createReturn, &QPushButton::clicked, this, &SaleDetailsScreen::_openReturn);
        row->addItem(createReturn);
    }
    return row;
}

void SaleDetailsScreen::showDownloading(bool downloading)
{
    // Repeating the current state must do nothing: a second true would save the empty icon and
    // "Preparing…" as the idle look, and the following false would restore those instead of
    // "Download invoice".
    if (downloading == _downloading)
        return;
    // Set before the button is looked at, because _download tests this flag and needs it even
    // while no button exists.
    _downloading = downloading;
    if (!_downloadButton)
        return;
    if (downloading) {
        // The idle look is read from the button rather than built again, so icon and text are
        // written in one place, actionsBlock.
        _downloadIdle = {_downloadButton->icon(), _downloadButton->text()};
        // The button keeps its width, so the row does not move under the cashier's pointer.
        _downloadButton->setMinimumWidth(_downloadButton->width());
        _downloadButton->setIcon(QIcon());
        _downloadButton->setText(t(QStringLiteral("Preparing…"), QStringLiteral("...جارٍ التجهيز")));
    } else {
        // Zero lifts the lower bound set while busy, and the button goes back to the width of its
        // own text.
        _downloadButton->setMinimumWidth(0);
        _downloadButton->setIcon(_downloadIdle.first);
        _downloadButton->setText(_downloadIdle.second);
    }
    // Disabling stops clicks, while the flag stops direct calls of _download; the two change
    // together here.
    _downloadButton->setEnabled(!downloading);
    _downloadSpinner->setVisible(downloading);
}

void SaleDetailsScreen::_openReturn()
{
    // Uses the id and number the page was opened with, not the loaded sale, so it does not depend
    // on _sale.
    openReturnCreate(this, _scope, _saleId, _invoiceNumber);
}

QWidget *SaleDetailsScreen::factsBlock(const Sale &sale)
{
    const auto [card, column] = _boxDeco(QStringLiteral("saleFacts"));
    // The second gap is the distance between wrapped lines, given separately because the facts
    // stand further apart sideways than downwards.
    auto *facts = new FlowRow(kFactGapX, card, kFactGapY);
    const AppLocalizations &texts = uiTexts(this);
    // A sale without a customer name is shown as a cash customer, and below a missing branch
    // becomes a dash, so these facts keep their place in each sale.
    facts->addItem(
        _info(QStringLiteral("factCustomer"), t(QStringLiteral("Customer"), QStringLiteral("العميل")),
              screenText(sale.customerName.value_or(t(QStringLiteral("Cash customer"), QStringLiteral("عميل نقدي"))))));
    facts->addItem(_info(QStringLiteral("factBranch"), t(QStringLiteral("Branch"), QStringLiteral("الفرع")),
                         screenText(sale.warehouseName.value_or(QStringLiteral("—")))));
    const SaleStatusLook status = statusOf(sale.status, texts);
    facts->addItem(_infoWidget(QStringLiteral("factStatus"), t(QStringLiteral("Status"), QStringLiteral("الحالة")),
                               statusPillLabel(status.label, status.color)));
    facts->addItem(_info(QStringLiteral("factPayment"),
                         t(QStringLiteral("Payment method"), QStringLiteral("طريقة الدفع")),
                         payLabel(sale.paymentMethod, texts)));
    // The pattern is the same in both languages, and the time is written as the sale carries it,
    // with no change of time zone here.
    facts->addItem(_info(QStringLiteral("factDate"), t(QStringLiteral("Date"), QStringLiteral("التاريخ")),
                         sale.createdAt.toString(QStringLiteral("yyyy-MM-dd  HH:mm"))));
    // A missing note and an empty one are treated alike: the fact is left out rather than shown
    // blank.
    if (sale.notes && !sale.notes->isEmpty())
        facts->addItem(
            _info(QStringLiteral("factNote"), t(QStringLiteral("Note"), QStringLiteral("ملاحظة")), *sale.notes));
    column->addWidget(facts);
    return card;
}

QWidget *SaleDetailsScreen::linesBlock(const Sale &sale)
{
    const auto [card, column] = _boxDeco(QStringLiteral("saleLines"));
    // No automatic spacing, so the gaps in this card come from the explicit spacing, the divider's
    // height and the margins of the total rows.
    column->setSpacing(0);
    column->addWidget(styledLabel(t(QStringLiteral("Items"), QStringLiteral("البنود")), 15, QFont::ExtraBold, 0, card));
    column->addSpacing(8);

    QList<RecordRow> rows;
    const bool english = uiIsEnglish(this);
    for (const SaleItemLine &item : sale.items) {
        // Name and SKU are isolated separately before they are joined, and the whole is then given
        // the direction of the interface. Without this, a Latin SKU beside an Arabic name could
        // swap places with its brackets.
        QString name = isolated(item.name);
        if (item.sku)
            name += QStringLiteral(" (") + isolated(*item.sku) + QLatin1Char(')');
        RecordCell product = RecordCell::plain(inUiDirection(english, name));
        if (item.notes && !item.notes->isEmpty())
            product = product.withSubLine(inUiDirection(english, QStringLiteral("+ ") + isolated(*item.notes)),
                                          QColor(kWarningAmber), QFont::DemiBold);
        // The cells follow the order of the headings passed to setRows below: product, quantity,
        // unit price, discount, line total. A change in one list needs the same change in the
        // other.
        rows.append(
            {product, RecordCell::plain(quantityText(item.quantity)), RecordCell::plain(formatMoney(item.unitPrice)),
             RecordCell::plain(formatMoney(item.discountAmount)), RecordCell::plain(formatMoney(item.totalPrice))});
    }
    auto *grid = new RecordsGrid(card);
    grid->setObjectName(QStringLiteral("saleItems"));
    grid->setRows({t(QStringLiteral("Product"), QStringLiteral("المنتج")),
                   t(QStringLiteral("Quantity"), QStringLiteral("الكمية")),
                   t(QStringLiteral("Unit price"), QStringLiteral("سعر الوحدة")),
                   t(QStringLiteral("Discount"), QStringLiteral("الخصم")),
                   t(QStringLiteral("Line total"), QStringLiteral("إجمالي البند"))},
                  rows);
    // The page scrolls as a whole: the table is as tall as its rows.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must come after setRows, since the vertical header's length is the sum of the row heights.
    // With a header of 30, three rows of 40, a frame of 1 and a scroll bar of 14 the height is 30
    // + 120 + 2 + 14 = 166. The scroll bar's share is always reserved, so that it does not cover
    // the last row when it appears.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length() +
                         2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height());
    column->addWidget(grid);

    auto *divider = new QWidget(card);
    // The fixed height gives the line equal space above and below, as it is centred in the box.
    divider->setFixedHeight(kDividerHeight);
    auto *dividerLine = new QFrame(divider);
    dividerLine->setFrameShape(QFrame::HLine);
    dividerLine->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kLineGrey)));
    auto *dividerBox = new QVBoxLayout(divider);
    dividerBox->setContentsMargins(0, 0, 0, 0);
    dividerBox->addWidget(dividerLine, 0, Qt::AlignVCenter);
    column->addWidget(divider);

    // The subtotal already has the discount taken off: _receiptFor adds the discount to it to get
    // the gross amount. A subtotal of 90 with a discount of 10 is thus 100 gross, and the discount
    // row below is not to be subtracted again.
    column->addWidget(_totalRow(english, QStringLiteral("totalBeforeTax"),
                                t(QStringLiteral("Total before tax"), QStringLiteral("الإجمالي قبل الضريبة")),
                                sale.subtotal));
    column->addWidget(_totalRow(english, QStringLiteral("totalDiscount"),
                                t(QStringLiteral("Discount"), QStringLiteral("الخصم")), sale.discountAmount));
    const QString rate = quantityText(sale.taxRate); // whole rates without decimals, else two
    // Only %1 is a placeholder; the percent sign after it stays, so a rate of 15 reads "Tax
    // (15%)".
    column->addWidget(_totalRow(english, QStringLiteral("totalTax"),
                                t(QStringLiteral("Tax (%1%)"), QStringLiteral("الضريبة (%1%)")).arg(rate),
                                sale.taxAmount));
    column->addWidget(_totalRow(english, QStringLiteral("totalFinal"),
                                t(QStringLiteral("Final total"), QStringLiteral("الإجمالي النهائي")), sale.totalAmount,
                                true));
    // A sale with nothing paid gets no paid row, rather than one of zero.
    if (sale.paidAmount > 0)
        column->addWidget(_totalRow(english, QStringLiteral("totalPaid"),
                                    t(QStringLiteral("Paid"), QStringLiteral("المدفوع")), sale.paidAmount, false,
                                    kSuccessGreen));
    // The wallet's part, named as on the receipt: with it the rows under the final total add up to it.
    if (isNonZeroAmount(sale.membershipAmount))
        column->addWidget(
            _totalRow(english, QStringLiteral("totalWallet"),
                      t(QStringLiteral("Deduct from membership balance"), QStringLiteral("خصم من رصيد العضوية")),
                      sale.membershipAmount, false, kSuccessGreen));
    // What the membership wallet paid is not owed, though the service keeps it apart from the paid amount.
    const double remaining = std::max(sale.totalAmount - sale.paidAmount - sale.membershipAmount, 0.0);
    // With a total of 115, 50 paid and 15 from the wallet, 50 remains. With 100 paid and the same
    // 15 nothing remains and the row is left out. A payment of 120 would give a negative rest,
    // which std::max raises to zero, so overpaying shows no row either.
    if (isNonZeroAmount(remaining))
        column->addWidget(_totalRow(english, QStringLiteral("totalRemaining"),
                                    t(QStringLiteral("Remaining"), QStringLiteral("المتبقي")), remaining, false,
                                    kWarningAmber));
    return card;
}

} // namespace tamrik
