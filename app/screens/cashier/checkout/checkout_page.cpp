/*
 * Runs the payment step of a sale, from the form to the receipt. The form, the summary and the
 * issue button exist once and are moved between a wide and a narrow arrangement as the window
 * changes width. Edits and cart changes lead to rebuild, which recomputes the figures from the
 * cart and the typed text and refreshes what is shown. issue checks the entry, turns it into
 * finished options and hands them to runSale, a detached coroutine that can do without the page.
 * On success runSale clears the cart, closes the page and shows the receipt; on failure it gives
 * an open page the message for another try.
 */
#include "screens/cashier/checkout/checkout_page.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/dialog_result.h"
#include "components/flow_row.h"
#include "components/receipt_view.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "core/failure_text.h"
#include "core/money.h"
#include "customer_display/customer_display_controller.h"
#include "engine/log.h"
#include "screens/cashier/checkout/checkout_customer_section.h"
#include "screens/cashier/checkout/checkout_field_style.h"
#include "screens/cashier/checkout/checkout_figures.h"
#include "screens/cashier/checkout/checkout_kitchen_section.h"
#include "screens/cashier/checkout/checkout_print_watch.h"
#include "screens/cashier/checkout/checkout_request.h"
#include "screens/cashier/checkout/checkout_sale_fields_section.h"
#include "screens/cashier/checkout/checkout_summary.h"
#include "screens/cashier/checkout/scan_burst.h"
#include "state/auth_state.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace tamrik {

namespace {

// Page width from which the summary gets its own column. At exactly 760 the form's scroll area
// keeps 760 - 340 - 1 = 419, the 1 being the divider.
constexpr int kTwoColumnsFrom = 760;
constexpr int kFormMaxWidth = 640;
constexpr int kSummaryWidth = 340;

const char kRed[] = "#DC2626";
const char kMethodChosen[] = "QPushButton { background: #F97316; color: white; border: 1px solid #F97316;"
                             " border-radius: 10px; padding: 8px 16px; font-weight: 600; }";
const char kMethodOther[] = "QPushButton { background: white; color: #111827; border: 1px solid #D1D5DB;"
                            " border-radius: 10px; padding: 8px 16px; }";

// The overall discount as the field first shows it: "0", "5" or "5.5".
QString discountText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    // Whole values go through an integer, because the shortest 'g' form of 1000000 is 1e+06. The
    // bound keeps the cast well within the range of qint64.
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // The fewest digits that read back as the same value, so 5.5 stays 5.5 and 0.1 grows no tail.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Makes an empty slot whose layout already ends in a stretch, and returns that layout through the
// pointer so that arrange can put a part in front of the stretch later.
QWidget *column(QWidget *parent, QVBoxLayout **layout)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addStretch(1);
    *layout = v;
    return w;
}

// Wraps content in a frameless scroll area that resizes it with the viewport. The area takes
// ownership of content, so callers can create it without a parent.
QScrollArea *scrollOf(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Only the area and its page: a rule for every widget inside would reach the fields' menus as well, which
    // would show no surface of their own.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    scroll->setWidget(content);
    return scroll;
}

// The dialog itself. Its handlers change a piece of state such as _method, _error or _busy and
// then call rebuild, which brings the widgets into line with it.
class CheckoutPage : public QDialog
{
public:
    CheckoutPage(QWidget *host, PosScope scope, CartState &cart, QString cashierName);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void done(int result) override;
    // True from done onwards, while the object may still exist; runSale therefore needs it besides
    // testing its pointer for null.
    bool closed() const { return _closed; }
    void failed(const QString &text);

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QLineEdit *amountField(const QString &name, const QString &label, QVBoxLayout *into, QWidget *parent);
    void arrange(bool wide);
    CheckoutEntry entry() const;
    void rebuild();
    void chooseMethod(PayMethod method);
    void issue();
    void ignoreScan();

    // Guarded, because the host window can go while the page or a sale is still alive.
    QPointer<QWidget> _host;
    PosScope _scope;
    QPointer<CartState> _cart;
    QString _cashierName;

    PayMethod _method = PayMethod::cash;
    // Whether the paid text counts as the cashier's own amount. The text alone can't tell, since
    // chooseMethod returns to the automatic amount and leaves the text in the field.
    bool _paidEdited = false;
    // The paid field as it stood before the keys now arriving; a scan puts it back.
    QString _paidBeforeRun;
    bool _paidEditedBeforeRun = false;
    // Set by issue and cleared only by failed; after a successful sale the page closes with it
    // still set.
    bool _busy = false;
    bool _closed = false;
    // Stays through rebuilds until a later issue passes its checks or a new message replaces it.
    std::optional<QString> _error;
    // Empty until the first arrange, which makes that call place the parts even for false: an
    // empty optional equals neither value.
    std::optional<bool> _wide;

    QPushButton *_back = nullptr;
    QWidget *_form = nullptr;
    QLabel *_errorLine = nullptr;
    CheckoutCustomerSection *_customerSection = nullptr;
    std::map<PayMethod, QPushButton *> _methodButtons;
    CheckoutKitchenSection *_kitchen = nullptr;
    QWidget *_paidBox = nullptr;
    QLineEdit *_paid = nullptr;
    QPushButton *_paidFull = nullptr;
    QWidget *_cashBox = nullptr;
    QLineEdit *_cash = nullptr;
    QLabel *_onCard = nullptr;
    QLineEdit *_discount = nullptr;
    QLabel *_discountCapped = nullptr;
    CheckoutSaleFieldsSection *_saleFields = nullptr;
    QLabel *_customerNeeded = nullptr;
    CheckoutSummary *_summary = nullptr;
    QWidget *_issueBox = nullptr;
    QPushButton *_issueButton = nullptr;
    QLabel *_issueText = nullptr;
    Spinner *_spinner = nullptr;

    // Holds the two arrangements, one of them current. The slots below are where arrange puts the
    // shared form, summary and button box.
    QStackedLayout *_arrangements = nullptr;
    QWidget *_wideBox = nullptr;
    QVBoxLayout *_wideFormSlot = nullptr;
    QVBoxLayout *_sideSummarySlot = nullptr;
    QVBoxLayout *_sideButtonSlot = nullptr;
    QScrollArea *_narrowScroll = nullptr;
    QVBoxLayout *_narrowFormSlot = nullptr;
    QVBoxLayout *_narrowSummarySlot = nullptr;
    QVBoxLayout *_narrowButtonSlot = nullptr;
};

// What a sale needs once it runs on its own. Page, cart, host and display are guarded because each
// may be destroyed during an await; the controller is a plain pointer and must outlive the run.
// The options are settled before the run starts, so later changes to the fields don't reach it.
struct SaleRun {
    QPointer<CheckoutPage> page;
    QPointer<CartState> cart;
    QPointer<QWidget> host;
    PosController *controller = nullptr;
    QPointer<CustomerDisplayController> display;
    CheckoutOptions options;
};
QCoro::Task<void> runSale(SaleRun run);

// Builds both arrangements with empty slots, then the shared parts, and places those at the end.
// scope.controller must not be null, since buildForm dereferences it; showCheckoutDialog checks
// that beforehand.
CheckoutPage::CheckoutPage(QWidget *host, PosScope scope, CartState &cart, QString cashierName)
    : _host(host), _scope(scope), _cart(&cart), _cashierName(std::move(cashierName))
{
    setObjectName(QStringLiteral("checkoutPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#checkoutPage { background: #F3F4F6; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader());

    auto *body = new QWidget(this);
    _arrangements = new QStackedLayout(body);
    outer->addWidget(body, 1);

    // Two columns: the form scrolls in the middle, the summary panel stands at the end side.
    _wideBox = new QWidget(body);
    auto *wideRow = new QHBoxLayout(_wideBox);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(0);
    auto *wideContent = new QWidget;
    auto *wideCentre = new QHBoxLayout(wideContent);
    wideCentre->setContentsMargins(16, 16, 16, 16);
    QWidget *wideForm = column(wideContent, &_wideFormSlot);
    wideForm->setMaximumWidth(kFormMaxWidth);
    wideCentre->addStretch(1);
    // With a stretch of 100 against 1 on either side the form takes nearly all the width until it
    // reaches its maximum; what is left beyond that is split evenly and centres it.
    wideCentre->addWidget(wideForm, 100);
    wideCentre->addStretch(1);
    wideRow->addWidget(scrollOf(wideContent, _wideBox), 1);
    auto *side = new QWidget(_wideBox);
    side->setObjectName(QStringLiteral("checkoutSidePanel"));
    side->setAttribute(Qt::WA_StyledBackground);
    side->setStyleSheet(QStringLiteral("#checkoutSidePanel { background: white; }"));
    side->setFixedWidth(kSummaryWidth);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(16, 16, 16, 16);
    auto *sideContent = new QWidget;
    auto *sideContentColumn = new QVBoxLayout(sideContent);
    sideContentColumn->setContentsMargins(0, 0, 0, 0);
    sideContentColumn->addWidget(column(sideContent, &_sideSummarySlot));
    sideContentColumn->addStretch(1);
    sideColumn->addWidget(scrollOf(sideContent, side), 1);
    // The button's slot stands outside the scroll area, so the button stays in view while a long
    // summary scrolls.
    sideColumn->addWidget(column(side, &_sideButtonSlot));
    auto *divider = new QFrame(_wideBox); // between the columns in either direction
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    wideRow->addWidget(divider);
    wideRow->addWidget(side);
    _arrangements->addWidget(_wideBox);

    // One column: the form, the summary in a bordered box, then the button.
    auto *narrowContent = new QWidget;
    auto *narrowColumn = new QVBoxLayout(narrowContent);
    narrowColumn->setContentsMargins(16, 16, 16, 16);
    narrowColumn->setSpacing(14);
    narrowColumn->addWidget(column(narrowContent, &_narrowFormSlot));
    auto *box = new QWidget(narrowContent);
    box->setObjectName(QStringLiteral("checkoutSummaryBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#checkoutSummaryBox { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 14, 14, 14);
    boxColumn->addWidget(column(box, &_narrowSummarySlot));
    narrowColumn->addWidget(box);
    // Here the button belongs to the scrolled content and comes after the summary.
    narrowColumn->addWidget(column(narrowContent, &_narrowButtonSlot));
    narrowColumn->addStretch(1);
    _narrowScroll = scrollOf(narrowContent, body);
    _arrangements->addWidget(_narrowScroll);

    // The form, the summary and the button box start as children of the page; inserting them into
    // a slot gives them that slot's widget as parent.
    _form = buildForm();
    _summary = new CheckoutSummary(this);

    // The reason the button is greyed stands with the button, not at the foot of a long form.
    _issueBox = new QWidget(this);
    auto *issueColumn = new QVBoxLayout(_issueBox);
    issueColumn->setContentsMargins(0, 0, 0, 0);
    issueColumn->setSpacing(6);
    _customerNeeded = new QLabel(uiText(this, QStringLiteral("Select a customer to record the remaining balance"),
                                        QStringLiteral("اختر عميلاً لتسجيل المتبقي عليه")),
                                 _issueBox);
    _customerNeeded->setObjectName(QStringLiteral("customerNeeded"));
    _customerNeeded->setWordWrap(true);
    _customerNeeded->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kRed)));
    issueColumn->addWidget(_customerNeeded);
    _issueButton = new QPushButton(_issueBox);
    _issueButton->setObjectName(QStringLiteral("issueButton"));
    _issueButton->setMinimumHeight(52);
    _issueButton->setCursor(Qt::PointingHandCursor);
    _issueButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #16A34A; color: white; border: none; border-radius: 12px; }") +
        AppTheme::disabledButtonRule(QStringLiteral("#86EFAC")));
    // The icon, the spinner and the text sit inside the button between two stretches, so they stay
    // centred as a group when the spinner appears.
    auto *issueRow = new QHBoxLayout(_issueButton);
    issueRow->setContentsMargins(12, 0, 12, 0);
    issueRow->addStretch(1);
    auto *printIcon = new QLabel(_issueButton);
    printIcon->setPixmap(appIconPixmap(AppIcon::Printer, Qt::white, 20, devicePixelRatioF()));
    issueRow->addWidget(printIcon);
    _spinner = new Spinner(Qt::white, 18, _issueButton);
    _spinner->hide();
    issueRow->addWidget(_spinner);
    _issueText = new QLabel(_issueButton);
    // The button's text is this label: it takes the disabled button's text colour itself.
    _issueText->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 16px; font-weight: 700; background: transparent; }"
                       " QLabel:disabled { color: %1; }")
            .arg(AppTheme::kDisabledButtonText.name()));
    issueRow->addWidget(_issueText);
    issueRow->addStretch(1);
    connect(_issueButton, &QPushButton::clicked, this, &CheckoutPage::issue);
    issueColumn->addWidget(_issueButton);

    // Connected only now, because rebuild uses the form, the summary and the issue box, and all of
    // them must exist before a cart change can call it.
    connect(&cart, &ChangeNotifier::changed, this, &CheckoutPage::rebuild);
    // A page with a sale under way is left alone here, because runSale closes it once the sale is
    // committed.
    connect(&cart, &QObject::destroyed, this, [this] {
        if (!_busy)
            QDialog::reject(); // the ticket went away under the page
    });
    // No keyboard shortcuts: Enter in a field (a scanner's, too) must not press a dialog's default button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Gives each shared part a place at once; a resize event moves them if the page is wide enough
    // for two columns.
    arrange(false);
    // Also hides what was built visible but doesn't apply yet, such as the error line and the cash
    // box.
    rebuild();
}

// Title and back button share the grid's only row, the title across columns 0 to 2 and the button
// in column 0. The title is created later and so lies above the button, which is why it has to let
// presses through.
QWidget *CheckoutPage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("checkoutHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#checkoutHeader { background: white; border-bottom: 1px solid #E5E7EB; }"));
    header->setFixedHeight(56);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(8, 0, 8, 0);
    _back = new QPushButton(appIcon(AppIcon::Close, QColor(0x37, 0x41, 0x51), 20),
                            uiText(this, QStringLiteral("Back"), QStringLiteral("رجوع")), header);
    _back->setObjectName(QStringLiteral("checkoutBack"));
    _back->setFlat(true);
    _back->setCursor(Qt::PointingHandCursor);
    _back->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 6px 10px; font-size: 15px; }"));
    connect(_back, &QPushButton::clicked, this, &CheckoutPage::reject);
    auto *title = new QLabel(uiText(this, QStringLiteral("Pay"), QStringLiteral("الدفع")), header);
    // The title spans the header to stay centred; presses go through it to the back button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(_back, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    return header;
}

// Adds a caption and an empty amount field to the given layout and returns the field. Paid, cash
// and discount are all made here and so look and format alike; the caller connects the edits. The
// field runs left to right in the Arabic interface too.
QLineEdit *CheckoutPage::amountField(const QString &name, const QString &label, QVBoxLayout *into, QWidget *parent)
{
    auto *caption = new QLabel(label, parent);
    caption->setStyleSheet(QLatin1String(kCheckoutCaptionStyle));
    into->addWidget(caption);
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setStyleSheet(QLatin1String(kCheckoutFieldStyle));
    attachFormatter(field, std::make_shared<WesternDigitsFormatter>(true));
    into->addWidget(field);
    caption->setBuddy(field); // names the field for screen readers
    return field;
}

// Builds the fields from top to bottom and connects them. It reads the cart and the controller
// directly, so both must be alive, and it leaves visibility and computed texts to the first
// rebuild.
QWidget *CheckoutPage::buildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("checkoutForm"));
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    PosController &controller = *_scope.controller;

    _errorLine = new QLabel(form);
    _errorLine->setObjectName(QStringLiteral("checkoutError"));
    _errorLine->setWordWrap(true);
    _errorLine->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(QLatin1String(kRed)));
    v->addWidget(_errorLine);

    _customerSection = new CheckoutCustomerSection(controller, *_cart, form);
    v->addWidget(_customerSection);

    auto *methodsHeading =
        new QLabel(uiText(this, QStringLiteral("Payment method"), QStringLiteral("طريقة الدفع")), form);
    methodsHeading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    v->addWidget(methodsHeading);
    auto *methods = new FlowRow(8, form);
    for (PayMethod m : PayMethodX::values) {
        QString label = PayMethodX::label(m);
        auto *button = new QPushButton(label.replace(QLatin1Char('&'), QStringLiteral("&&"))); // no mnemonic
        button->setObjectName(QStringLiteral("method_") + PayMethodX::wireName(m));
        button->setCursor(Qt::PointingHandCursor);
        // m is captured by value, so each button keeps its own method.
        connect(button, &QPushButton::clicked, this, [this, m] { chooseMethod(m); });
        methods->addItem(button);
        _methodButtons[m] = button;
    }
    v->addWidget(methods);

    // A module that isn't listed counts as off. _kitchen then stays null, which issue reads as no
    // kitchen order.
    if (controller.modules().value(QStringLiteral("kds"), false)) {
        _kitchen = new CheckoutKitchenSection(form);
        v->addWidget(_kitchen);
    }

    _cashBox = new QWidget(form);
    auto *cashColumn = new QVBoxLayout(_cashBox);
    cashColumn->setContentsMargins(0, 0, 0, 0);
    cashColumn->setSpacing(4);
    _cash =
        amountField(QStringLiteral("cashField"),
                    uiText(this, QStringLiteral("Cash amount"), QStringLiteral("المبلغ النقدي")), cashColumn, _cashBox);
    auto *cashHelp = new QLabel(uiText(this, QStringLiteral("Enter cash — the rest on card"),
                                       QStringLiteral("أدخل النقد — الباقي على البطاقة")),
                                _cashBox);
    cashHelp->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    cashColumn->addWidget(cashHelp);
    auto *pill = new QWidget(_cashBox);
    pill->setObjectName(QStringLiteral("onCardPill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(
        QStringLiteral("#onCardPill { background: #FFF7ED; border: 1px solid #FDBA74; border-radius: 10px; }"));
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(12, 8, 12, 8);
    auto *pillLabel = new QLabel(uiText(this, QStringLiteral("On card"), QStringLiteral("على البطاقة")), pill);
    pillLabel->setStyleSheet(QStringLiteral("color: #F97316;"));
    pillRow->addWidget(pillLabel, 1);
    _onCard = new QLabel(pill);
    _onCard->setObjectName(QStringLiteral("onCardValue"));
    _onCard->setStyleSheet(QStringLiteral("color: #F97316; font-weight: 700;"));
    pillRow->addWidget(_onCard);
    cashColumn->addWidget(pill);
    // textEdited reports the user's edits and not setText or clear, so code that changes a field
    // itself has to call rebuild.
    connect(_cash, &QLineEdit::textEdited, this, &CheckoutPage::rebuild);
    v->addWidget(_cashBox);

    _paidBox = new QWidget(form);
    auto *paidColumn = new QVBoxLayout(_paidBox);
    paidColumn->setContentsMargins(0, 0, 0, 0);
    paidColumn->setSpacing(4);
    _paid = amountField(QStringLiteral("paidField"), uiText(this, QStringLiteral("Paid"), QStringLiteral("المدفوع")),
                        paidColumn, _paidBox);
    // A layout on the line edit itself puts the Full button inside the field, at its right end. It
    // reserves no room in the text; rebuild does that with a text margin.
    auto *inside = new QHBoxLayout(_paid);
    inside->setContentsMargins(4, 2, 4, 2);
    inside->addStretch(1);
    _paidFull = new QPushButton(uiText(this, QStringLiteral("Full"), QStringLiteral("كامل")), _paid);
    _paidFull->setObjectName(QStringLiteral("paidFull"));
    _paidFull->setCursor(Qt::PointingHandCursor);
    _paidFull->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
    inside->addWidget(_paidFull);
    // Emptying the field by hand counts as an edit as well. The Full button and a change of method
    // make the amount automatic again.
    connect(_paid, &QLineEdit::textEdited, this, [this] {
        _paidEdited = true;
        rebuild();
    });
    // The field opens focused so that Enter issues: a code scanned by habit must not become the amount paid.
    new ScanBurst(_paid, Clock::system(),
                  {[this] {
                       // Text and flag are saved together before the keys change them. If the
                       // field reads 50 and a scan types 6281 after it, the saved 50 comes back
                       // instead of 506281.
                       _paidBeforeRun = _paid->text();
                       _paidEditedBeforeRun = _paidEdited;
                   },
                   [this] { ignoreScan(); }});
    connect(_paidFull, &QPushButton::clicked, this, [this] {
        // clear emits no textEdited, so the flag stays false and the placeholder shows the amount
        // due again.
        _paidEdited = false;
        _paid->clear();
        rebuild();
    });
    v->addWidget(_paidBox);

    QWidget *discountBox = new QWidget(form);
    auto *discountColumn = new QVBoxLayout(discountBox);
    discountColumn->setContentsMargins(0, 0, 0, 0);
    discountColumn->setSpacing(4);
    _discount = amountField(QStringLiteral("discountField"),
                            uiText(this, QStringLiteral("Total discount"), QStringLiteral("الخصم الإجمالي")),
                            discountColumn, discountBox);
    // Shows a discount the cart already has. setText emits no textEdited, so it isn't sent back to
    // the cart.
    _discount->setText(discountText(_cart->overallDiscount()));
    _discountCapped = new QLabel(discountBox);
    _discountCapped->setObjectName(QStringLiteral("discountCapped"));
    _discountCapped->setWordWrap(true);
    _discountCapped->setStyleSheet(QStringLiteral("color: #B45309; font-size: 12px;"));
    QSizePolicy keepPlace = _discountCapped->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the fields below stay where they are when it shows
    _discountCapped->setSizePolicy(keepPlace);
    discountColumn->addWidget(_discountCapped);
    connect(_discount, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (_cart)
            _cart->setOverallDiscount(CheckoutAmounts::readAmount(text)); // the cart clamps and notifies
        // Needed whether or not the cart reports a change: typing 120 and then 1200 against a
        // subtotal of 100 leaves 100 applied both times, yet the new text still has to be compared
        // with it.
        rebuild();
    });
    v->addWidget(discountBox);

    _saleFields = new CheckoutSaleFieldsSection(controller.saleFields(), _cashierName, form);
    v->addWidget(_saleFields);
    return form;
}

// Moves the form, the summary and the button box into the slots of the chosen arrangement. They
// are the same widgets in both, so typed text and choices survive a change of width.
void CheckoutPage::arrange(bool wide)
{
    // Resizing calls this for each new width; only crossing the threshold gets past here.
    if (_wide == wide)
        return;
    _wide = wide;
    // Slots end in a stretch: the moved part goes in front of it and keeps its natural height.
    (wide ? _wideFormSlot : _narrowFormSlot)->insertWidget(0, _form);
    (wide ? _sideSummarySlot : _narrowSummarySlot)->insertWidget(0, _summary);
    (wide ? _sideButtonSlot : _narrowButtonSlot)->insertWidget(0, _issueBox);
    _arrangements->setCurrentWidget(wide ? _wideBox : static_cast<QWidget *>(_narrowScroll));
}

void CheckoutPage::resizeEvent(QResizeEvent *event)
{
    // Takes the coming width from the event: 759 gives one column, 760 gives two.
    arrange(event->size().width() >= kTwoColumnsFrom);
    QDialog::resizeEvent(event);
}

// Only once shown: the modal layer takes the page in, and the two columns take the form in, as new parents,
// and a widget given a new parent drops the focus it held.
void CheckoutPage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    _paid->setFocus(Qt::OtherFocusReason); // Enter there issues the sale
}

// Receives the keys that the focused child leaves unhandled; a line edit passes Enter on in this
// way.
void CheckoutPage::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter from a field or a method button issues as the button does; the repeats of a held key do not,
    // nor does Enter on the focused Back button.
    if (!enter || focusWidget() == _back) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepted even when no sale starts, so an Enter on a disabled issue button goes no further.
    event->accept();
    // Testing the button holds Enter to the same rule as a click, including the block during a
    // running sale.
    if (!event->isAutoRepeat() && _issueButton->isEnabled())
        issue();
}

// Both the Back button and Escape come through here. A sale already sent can't be called back, and
// its outcome still has to be shown on this page.
void CheckoutPage::reject()
{
    if (_busy)
        return; // not while a sale is being issued
    QDialog::reject();
}

// accept and reject both end here, so one flag covers every way of closing. It is set before the
// base call, which emits finished, so whoever that wakes already sees the page as closed.
void CheckoutPage::done(int result)
{
    _closed = true;
    QDialog::done(result);
}

// Reads the fields afresh on each call, so no stored copy of the typed amounts can go stale. The
// texts go over unparsed, together with the flag that says whether the paid one counts.
CheckoutEntry CheckoutPage::entry() const
{
    return {_method, _paid->text(), _cash->text(), _paidEdited, _customerSection->customer().has_value()};
}

// With 20 typed as paid, a change of method leaves the 20 in the field but no longer marks it as
// edited, and the Full button disappears.
void CheckoutPage::chooseMethod(PayMethod method)
{
    _method = method;
    _paidEdited = false; // the typed text stays; the amount is automatic again
    rebuild();
}

// Recomputes the figures and brings the page into line with them. It changes the paid field's
// placeholder and margins but not the text of any typed field, so an edit can call it without
// moving the caret or setting off another edit.
void CheckoutPage::rebuild()
{
    if (!_cart)
        return;
    const CheckoutFigures f = CheckoutFigures::of(*_cart, entry());
    const bool mixed = _method == PayMethod::mixed;
    _errorLine->setVisible(_error.has_value());
    _errorLine->setText(_error.value_or(QString()));
    for (const auto &[m, button] : _methodButtons)
        button->setStyleSheet(QLatin1String(m == _method ? kMethodChosen : kMethodOther));
    _cashBox->setVisible(mixed);
    _paidBox->setVisible(!mixed);
    _onCard->setText(formatMoney(f.amounts.card));
    // A thin space first: the field draws its caret and its placeholder from the same point, and at 125 % and
    // 150 % the caret of the empty field would stand on the amount's first digit.
    _paid->setPlaceholderText(QChar(0x2009) + formatMoney(f.amounts.due));
    _paidFull->setVisible(_paidEdited);
    // Keeps long amounts from running under the Full button, and gives the width back when the
    // button is hidden.
    _paid->setTextMargins(0, 0, _paidEdited ? _paidFull->sizeHint().width() : 0, 0);
    _customerNeeded->setVisible(f.amounts.customerNeeded);
    // The cart holds the discount to the items' subtotal: say so when it cut what was typed.
    const double applied = _cart->overallDiscount();
    // Half a cent of slack keeps rounding from raising the notice: 10.004 typed with 10 applied
    // doesn't count as capped, 10.01 does.
    const bool capped = CheckoutAmounts::readAmount(_discount->text()) > applied + 0.005;
    // Set even while hidden, because the hidden label keeps its place and its wrapped height
    // depends on this text.
    _discountCapped->setText(uiText(this, QStringLiteral("The discount can't exceed the subtotal: %1 applied"),
                                    QStringLiteral("لا يتجاوز الخصم المجموع: طُبّق %1"))
                                 .arg(isolated(formatMoney(applied))));
    _discountCapped->setVisible(capped);
    _summary->showFigures(f);
    // The issue button, the Back button, the spinner and the caption all follow _busy, so changing
    // it and calling rebuild locks or unlocks the page.
    _issueButton->setEnabled(f.canIssue(_busy));
    _back->setEnabled(!_busy);
    _spinner->setVisible(_busy);
    _issueText->setText(
        _busy ? uiText(this, QStringLiteral("Issuing…"), QStringLiteral("...جارٍ الإصدار"))
              : uiText(this, QStringLiteral("Issue and print receipt"), QStringLiteral("إصدار وطباعة الإيصال")));
    _issueButton->setAccessibleName(_issueText->text()); // the text is a label inside the button
}

// Checks the entry, then locks the page and starts the sale. A refusal leaves _busy false and puts
// its reason in _error, so the cashier can correct the entry and try again.
void CheckoutPage::issue()
{
    if (_busy || !_cart)
        return;
    // The same figures serve the check below and the options at the end, so the remainder that was
    // checked is the one that is issued.
    const CheckoutFigures figures = CheckoutFigures::of(*_cart, entry());
    if (figures.amounts.hasRemaining() && !_customerSection->customer()) {
        _error = uiText(this, QStringLiteral("Select a customer to record the remaining amount"),
                        QStringLiteral("اختر عميلاً لتسجيل المبلغ المتبقي عليه"));
        rebuild();
        return;
    }
    // Names only the first required field without a value; with two of them empty the second is
    // reported on the next try.
    if (const std::optional<SaleField> missing = _saleFields->values().firstMissingRequired()) {
        _error = uiText(this, QStringLiteral("The \"%1\" field is required"), QStringLiteral("الحقل «%1» مطلوب"))
                     .arg(missing->label);
        rebuild();
        return;
    }
    // Set before the rebuild and before the run starts, so that no second press or Enter can start
    // another sale of the same cart.
    _busy = true;
    _error.reset();
    rebuild();

    CheckoutChoices choices;
    choices.method = _method;
    choices.customer = _customerSection->customer();
    choices.warehouseId = _customerSection->warehouseId();
    // The section exists only when the kitchen module is on, so its presence is the decision.
    choices.sendToKitchen = _kitchen != nullptr;
    if (_kitchen) {
        choices.orderType = _kitchen->orderType();
        choices.tableText = _kitchen->tableText();
    }
    choices.customFields = _saleFields->values().byLabel();
    // All choices have been read from the widgets by now. The run needs the page afterwards only
    // to close it or to show a failure.
    SaleRun run{
        this, _cart, _host, _scope.controller, _scope.display, checkoutOptionsFor(*_cart, choices, figures.amounts)};
    startDetached(runSale(std::move(run)), QStringLiteral("[checkout]"));
}

// Puts back the text and the flag as a pair: an amount that was automatic before the scan is
// automatic again, not an empty amount typed by hand. setText emits no textEdited, so the restored
// flag isn't overwritten.
void CheckoutPage::ignoreScan()
{
    _paid->setText(_paidBeforeRun);
    _paidEdited = _paidEditedBeforeRun;
    rebuild();
    showAppToast(this,
                 uiText(this, QStringLiteral("Scanned code ignored: close the payment to add products"),
                        QStringLiteral("تم تجاهل الرمز الممسوح: أغلق صفحة الدفع لإضافة منتجات")),
                 true);
}

// Unlocks the page with the message in place. The fields keep their content for another try.
void CheckoutPage::failed(const QString &text)
{
    _busy = false;
    _error = text;
    rebuild();
}

// What follows a committed sale before the page closes; nothing here may undo the sale.
void afterCommit(const SaleRun &run, const CheckoutResult &result)
{
    const double total = run.cart ? run.cart->total() : 0; // read before the clear
    if (run.display) {
        // Caught here because runSale would otherwise report a committed sale as failed, and the
        // cart would not be cleared.
        try {
            run.display->showPaid(result.receipt.invoiceNumber, result.receipt.zatcaQr, total);
        } catch (...) {
            logLine(QStringLiteral("[checkout] showPaid failed (ignored, sale already committed): ") +
                    exceptionText(std::current_exception()));
        }
    }
    // The cart may have been destroyed while the sale was running; otherwise it is emptied so that
    // the sold lines can't be issued again.
    if (run.cart)
        run.cart->clear();
    // Detached, so a slow or failing reload holds up neither the closing of the page nor the
    // receipt.
    startDetached(run.controller->loadShift(), QStringLiteral("[checkout]"));
}

// The page may close, or its window go, while the sale is on its way: only the run's guarded pointers count.
QCoro::Task<void> runSale(SaleRun run)
{
    std::optional<QString> failure;
    // Kept as a local, because after accept the page pointer may be null or may still point to a
    // closed page.
    bool pageClosed = false;
    try {
        // issue tested the cart just before starting the run; after the await each use tests it
        // again. run is held by value in the coroutine, so the options last as long as the
        // checkout needs them.
        QCoro::Task<CheckoutResult> running = run.controller->checkout(*run.cart, run.options);
        CheckoutResult result = co_await running;
        // Comes before any look at the page, so the cart is cleared even when the page has gone.
        afterCommit(run, result);
        // A page that has left the interface meanwhile shows no receipt and watches no print.
        pageClosed = !run.page || run.page->closed();
        if (!pageClosed) {
            // Fetched before accept, while the page can still stand in for a host that has gone.
            QPointer<WindowOverlay> overlay = WindowOverlay::of(run.host ? run.host.data() : run.page.data());
            run.page->accept();
            // Noted at once, so that an error from the print watch or the receipt isn't sent to a
            // page that has closed.
            pageClosed = true;
            watchReceiptPrint(result.printJob, overlay);
            // Without a host there is no window for the receipt, and the run ends with the sale
            // complete.
            if (run.host) {
                QCoro::Task<> receipt = ReceiptDialog::show(run.host, result.receipt, result.changeDue, true, false);
                co_await receipt;
            }
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Only an open page gets the message. An error after accept, for example from the receipt
    // dialog, goes to the log instead, since the sale itself went through.
    if (failure) {
        if (!pageClosed && run.page && !run.page->closed())
            run.page->failed(*failure);
        else
            logLine(QStringLiteral("[checkout] ") + *failure);
    }
}

} // namespace

// Opens the page over the host's window and finishes when it closes, without telling the caller
// whether a sale was made. It does nothing without a host or a controller. The cart must be alive
// on entry; the page copes with its destruction later.
QCoro::Task<void> showCheckoutDialog(QWidget *host, PosScope scope, CartState &cart)
{
    if (!host || !scope.controller)
        co_return;
    // Stays empty when no user is signed in.
    QString cashierName;
    if (scope.auth && scope.auth->user())
        cashierName = scope.auth->user()->fullName;
    auto *page = new CheckoutPage(host, scope, cart, cashierName);
    ModalOptions options;
    options.dismissOnScrimClick = false;
    options.fillWindow = true;
    WindowOverlay::of(host)->openDialog(page, options);
    QCoro::Task<std::optional<int>> closed = dialogFinished(page);
    // Waits for the page only. After a successful sale the receipt belongs to runSale and may
    // still be open when this returns.
    co_await closed;
}

} // namespace tamrik
