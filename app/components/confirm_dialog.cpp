/*
 * Builds a yes-or-no dialog and turns its outcome into a bool that a coroutine can await. The
 * constructor only lays the widgets out: Cancel ends in reject() and the filled button in
 * accept(). askConfirm finds the host's overlay, opens the dialog on it and waits through
 * dialogFinished, which gives the result code or nothing.
 */
#include "components/confirm_dialog.h"

#include "components/dialog_result.h"
#include "components/window_overlay.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamrik {

ConfirmDialog::ConfirmDialog(const ConfirmTexts &texts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setMinimumWidth(380);
    setMaximumWidth(480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    auto *title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    column->addWidget(title);
    auto *text = new QLabel(texts.text, this);
    text->setObjectName(QStringLiteral("confirmText"));
    text->setWordWrap(true);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(texts.cancel, this);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *confirm = new QPushButton(texts.confirm, this);
    confirm->setObjectName(QStringLiteral("confirmYes"));
    AppTheme::markFilled(confirm);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 10px; padding: 8px 16px; font-weight: bold; }")
                               .arg(texts.color.name()));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

// host is used only before the co_await, so it may be destroyed while the question is open.
QCoro::Task<bool> askConfirm(QWidget *host, ConfirmTexts texts)
{
    WindowOverlay *overlay = WindowOverlay::of(host);
    if (!overlay)
        co_return false;
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(texts);
    dialog->setLayoutDirection(host->layoutDirection());
    overlay->openDialog(dialog);
    // dialogFinished completes at once for a dialog that is not visible, so openDialog has to come
    // first.
    const std::optional<int> result = co_await dialogFinished(dialog);
    // An empty optional equals no int, so a dialog destroyed before an answer counts as a no.
    co_return result == QDialog::Accepted;
}

} // namespace tamrik
