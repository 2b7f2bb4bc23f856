/*
 * Stacks three pages, a spinner, a message label and the caller's content, and shows one at a
 * time; the show methods only switch the current page.
 */
#include "components/loading_body.h"

#include "components/spinner.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamrik {

namespace {
constexpr int kSpinnerSize = 36;
} // namespace

LoadingBody::LoadingBody(QWidget *content, QWidget *parent)
    : QStackedWidget(parent), _spinnerPage(new QWidget(this)), _message(new QLabel(this)), _content(content)
{
    auto *spinnerColumn = new QVBoxLayout(_spinnerPage);
    spinnerColumn->addWidget(new Spinner(QColor(0xF97316), kSpinnerSize, _spinnerPage), 0, Qt::AlignCenter);
    _message->setObjectName(QStringLiteral("bodyMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    // Plain text, so a message with tags in it is shown as written.
    _message->setTextFormat(Qt::PlainText);
    _message->setStyleSheet(QStringLiteral("color: #6B7280;"));
    // The first page added becomes the current one, so the body starts out loading.
    addWidget(_spinnerPage);
    addWidget(_message);
    addWidget(_content);
}

void LoadingBody::showLoading()
{
    setCurrentWidget(_spinnerPage);
}

void LoadingBody::showMessage(const QString &text)
{
    _message->setText(text);
    setCurrentWidget(_message);
}

void LoadingBody::showContent()
{
    setCurrentWidget(_content);
}

} // namespace tamrik
