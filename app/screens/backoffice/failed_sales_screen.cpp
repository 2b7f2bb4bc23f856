#include "screens/backoffice/failed_sales_screen.h"

#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/dialog_result.h"
#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "components/window_overlay.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "core/money.h"
#include "models/json_values.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[failed sales]");
const QColor kRed(0xDC2626);
const QColor kAmber(0xD97706);

// The question before a delete; "حذف" accepts, "إلغاء" and closing it otherwise reject.
class DeleteQuestion : public QDialog
{
public:
    DeleteQuestion()
    {
        setObjectName(QStringLiteral("failedSaleDeleteQuestion"));
        setLayoutDirection(Qt::RightToLeft);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 18, 20, 16);
        column->setSpacing(12);
        auto *title = new QLabel(QStringLiteral("تأكيد الحذف"), this);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        column->addWidget(title);
        auto *text = new QLabel(QStringLiteral("سيُحذف هذا البيع من قائمة «تحتاج تدخل». تأكد أنك أدخلته يدويًا على "
                                               "النظام أولًا. لا يمكن التراجع."),
                                this);
        text->setWordWrap(true);
        text->setMinimumWidth(360);
        column->addWidget(text);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(QStringLiteral("إلغاء"), this);
        cancel->setObjectName(QStringLiteral("failedSaleDeleteCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        auto *confirm = new QPushButton(QStringLiteral("حذف"), this);
        confirm->setObjectName(QStringLiteral("failedSaleDeleteConfirm"));
        AppTheme::markDanger(confirm);
        connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
    }
};

QWidget *explanation()
{
    auto *box = new QLabel(QStringLiteral(
        "هذه مبيعات سجّلها الكاشير دون اتصال ورفضها الخادم بعد عدة محاولات. إن كانت المشكلة مؤقتة (انقطاع الخادم) "
        "اضغط «إعادة المزامنة» بالأعلى لإرجاعها للطابور. وإلا راجع كل بيع وأدخله يدويًا ثم احذفه."));
    box->setObjectName(QStringLiteral("failedSalesExplanation"));
    box->setWordWrap(true);
    QColor fill = kAmber;
    fill.setAlphaF(0.10);
    QColor border = kAmber;
    border.setAlphaF(0.40);
    box->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 10px; padding: 10px; "
                       "font-size: 13px; }")
            .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    return box;
}

} // namespace

FailedSalesScreen::FailedSalesScreen(PosScope scope, QWidget *parent)
    : QWidget(parent), _scope(scope), _titleBar(new PageTitleBar(this, QStringLiteral("مبيعات تحتاج تدخل"), this)),
      _resend(new QToolButton), _list(new QWidget), _rows(new QVBoxLayout(_list)), _empty(new QWidget),
      _content(new QWidget), _body(new LoadingBody(_content, this))
{
    setObjectName(QStringLiteral("failedSalesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    _resend->setObjectName(QStringLiteral("failedSalesResend"));
    _resend->setAutoRaise(true);
    _resend->setIcon(appIcon(AppIcon::CloudSync, QColor(0x1F2430), 22));
    _resend->setToolTip(QStringLiteral("إعادة المزامنة للكل"));
    _resend->setAccessibleName(_resend->toolTip());
    connect(_resend, &QToolButton::clicked, this, [this] { startDetached(_resendAll(), kArea); });
    _titleBar->setActions({_resend});

    auto *emptyColumn = new QVBoxLayout(_empty);
    auto *check = new QLabel(_empty);
    check->setPixmap(appIconPixmap(AppIcon::Check, QColor(0x16A34A), 56, devicePixelRatioF()));
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(check, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(QStringLiteral("لا توجد مبيعات تحتاج تدخل"), _empty);
    emptyText->setObjectName(QStringLiteral("failedSalesEmpty"));
    QFont bold = emptyText->font();
    bold.setBold(true);
    emptyText->setFont(bold);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    _rows->setContentsMargins(12, 12, 12, 12);
    _rows->setSpacing(8);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(_list);
    auto *contentLayout = new QStackedLayout(_content);
    contentLayout->addWidget(_empty);
    contentLayout->addWidget(scroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_titleBar);
    column->addWidget(_body, 1);
    _reload();
}

QString FailedSalesScreen::_fmt(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString FailedSalesScreen::_title(const PendingSale &sale)
{
    return moneyPlainText(sale.totalAmount, false) + QStringLiteral(" · ") +
           isolated(jsonTextForm(sale.payload.value(QStringLiteral("paymentMethod"))));
}

void FailedSalesScreen::_reload()
{
    _body->showLoading();
    startDetached(load(++_generation), kArea);
}

QCoro::Task<void> FailedSalesScreen::load(int generation)
{
    QPointer<FailedSalesScreen> self(this);
    PosController *controller = _scope.controller;
    std::optional<QString> error;
    QList<PendingSale> sales;
    try {
        sales = co_await controller->failedSales();
    } catch (...) {
        error = exceptionText(std::current_exception());
    }
    if (!self || generation != _generation)
        co_return;
    // An unreadable list is not an empty one: it says so, and Resend all stays at hand.
    if (error) {
        _body->showMessage(QStringLiteral("تعذّر قراءة المبيعات الفاشلة\n") + *error);
        co_return;
    }
    show(sales);
}

void FailedSalesScreen::show(const QList<PendingSale> &sales)
{
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *stacked = static_cast<QStackedLayout *>(_content->layout());
    if (sales.isEmpty()) {
        stacked->setCurrentWidget(_empty);
        _body->showContent();
        return;
    }
    _rows->addWidget(explanation());
    QColor border = kRed;
    border.setAlphaF(0.35);
    for (const PendingSale &sale : sales) {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("failedSale_") + sale.id);
        card->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 10px; }")
                .arg(card->objectName(), border.name(QColor::HexArgb)));
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        auto *icon = new QLabel(card);
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: #22DC2626; border: none; border-radius: 20px;"));
        icon->setPixmap(appIconPixmap(AppIcon::Receipt, kRed, 22, devicePixelRatioF()));
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(_title(sale), card);
        title->setObjectName(QStringLiteral("failedSaleTitle"));
        title->setStyleSheet(QStringLiteral("border: none; font-weight: bold;"));
        auto *details = new QLabel(
            QStringLiteral("التاريخ: %1\nمحاولات الرفض: %2").arg(isolated(_fmt(sale.createdAt))).arg(sale.attempts),
            card);
        details->setObjectName(QStringLiteral("failedSaleDetails"));
        details->setStyleSheet(QStringLiteral("border: none; color: #6B7280;"));
        texts->addWidget(title);
        texts->addWidget(details);
        line->addLayout(texts, 1);
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("failedSaleDelete"));
        remove->setAutoRaise(true);
        remove->setIcon(appIcon(AppIcon::Delete, kRed, 22));
        remove->setToolTip(QStringLiteral("حذف بعد المعالجة"));
        remove->setAccessibleName(remove->toolTip());
        connect(remove, &QToolButton::clicked, this, [this, sale] { startDetached(_dismiss(sale), kArea); });
        line->addWidget(remove);
        _rows->addWidget(card);
    }
    _rows->addStretch(1);
    stacked->setCurrentIndex(1);
    _body->showContent();
}

QCoro::Task<void> FailedSalesScreen::_resendAll()
{
    QPointer<FailedSalesScreen> self(this);
    PosController *controller = _scope.controller;
    std::optional<QString> error;
    try {
        co_await controller->retryFailedSales();
    } catch (...) {
        error = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (error) {
        showAppToast(this, QStringLiteral("تعذّرت إعادة المزامنة: ") + *error, true);
        co_return;
    }
    showAppToast(this, QStringLiteral("أُعيدت المبيعات إلى قائمة المزامنة"));
    _reload();
}

QCoro::Task<void> FailedSalesScreen::_dismiss(PendingSale sale)
{
    QPointer<FailedSalesScreen> self(this);
    WindowOverlay *overlay = WindowOverlay::of(this);
    if (!overlay)
        co_return;
    QPointer<QDialog> question = new DeleteQuestion;
    connect(this, &QObject::destroyed, question, &QDialog::reject);
    overlay->openDialog(question);
    const std::optional<int> answer = co_await dialogFinished(question);
    if (!self || answer != QDialog::Accepted)
        co_return;
    PosController *controller = _scope.controller;
    std::optional<QString> error;
    try {
        co_await controller->dismissFailedSale(sale.id);
    } catch (...) {
        error = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (error) {
        showAppToast(this, QStringLiteral("تعذّر الحذف: ") + *error, true);
        co_return;
    }
    showAppToast(this, QStringLiteral("تم الحذف"));
    _reload();
}

} // namespace tamrik
