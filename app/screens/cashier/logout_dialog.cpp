/*
 * Asks whether to sign out and hands the answer back as a bool; the sign-out itself is left to the
 * caller. askLogout creates the dialog, opens it in the overlay of host's window and awaits its
 * end, while the two buttons do no more than accept or reject. pendingCount alone decides between
 * the plain question and the warning, with matching button text and colour.
 */
#include "screens/cashier/logout_dialog.h"

#include "components/dialog_result.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "screens/cashier/pos_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

LogoutDialog::LogoutDialog(int pendingCount, bool english, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("logoutDialog"));
    setMinimumWidth(380);
    setMaximumWidth(480);
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    auto t = [english](const QString &en, const QString &ar) { return english ? en : ar; };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    auto *title = new QLabel(t(QStringLiteral("Log out"), QStringLiteral("تسجيل الخروج")), this);
    title->setObjectName(QStringLiteral("logoutTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    column->addWidget(title);

    // With 3 queued sales the warning is shown with "3" in it; 0, or a negative count, gives the
    // plain question.
    const bool pending = pendingCount > 0;
    const QString n = QString::number(pendingCount);
    auto *text = new QLabel(
        pending
            ? t(QStringLiteral("You have %1 unsynced invoices that haven't been sent yet. If you log out they won't "
                               "be sent until the same cashier signs back in on this device. Do you want to "
                               "continue?")
                    .arg(n),
                QStringLiteral("لديك %1 فاتورة غير متزامنة لم تُرسل بعد. إذا سجّلت الخروج فلن تُرسل حتى يعود "
                               "نفس الكاشير للدخول على هذا الجهاز. هل تريد المتابعة؟")
                    .arg(n))
            : t(QStringLiteral("Do you want to log out of the cashier account?"),
                QStringLiteral("هل تريد تسجيل الخروج من حساب الكاشير؟")),
        this);
    text->setObjectName(QStringLiteral("logoutText"));
    text->setWordWrap(true);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t(QStringLiteral("Cancel"), QStringLiteral("إلغاء")), this);
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    // reject gives the code Rejected, which askLogout turns into false.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    const QRgb color = pending ? kWarningAmber : kFailureRed;
    auto *confirm = new QPushButton(
        pending ? t(QStringLiteral("Log out despite pending invoices"), QStringLiteral("خروج رغم وجود فواتير معلّقة"))
                : t(QStringLiteral("Log out"), QStringLiteral("تسجيل الخروج")),
        this);
    confirm->setObjectName(QStringLiteral("logoutConfirm"));
    confirm->setProperty("color", QColor(color));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 10px; padding: 8px 16px; font-weight: bold; }")
                               .arg(cssColor(color)));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

QCoro::Task<bool> askLogout(QWidget *host, int pendingCount)
{
    WindowOverlay *overlay = WindowOverlay::of(host);
    // With no overlay there is nowhere to ask, and that counts as a no, so no sign-out is
    // confirmed.
    if (!overlay)
        co_return false;
    // Held in a QPointer, which turns null if the dialog is deleted while the coroutine is
    // suspended.
    QPointer<LogoutDialog> dialog = new LogoutDialog(pendingCount, uiIsEnglish(host));
    // The question belongs to the screen that asked it: it goes with that screen (a forced sign-out).
    QObject::connect(host, &QObject::destroyed, dialog, &QDialog::reject);
    // Opened after the connection is made, so the host's end is followed from the start. host is
    // not touched after the await, when it may be gone.
    overlay->openDialog(dialog);
    const std::optional<int> result = co_await dialogFinished(dialog);
    // An empty result compares unequal to Accepted, so a dialog that ended without a code gives
    // false, like Cancel.
    co_return result == QDialog::Accepted;
}

} // namespace tamrik
