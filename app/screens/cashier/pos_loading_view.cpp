#include "screens/cashier/pos_loading_view.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "screens/cashier/pos_colors.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tamrik {

PosLoadingView::PosLoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("posLoading"));
    _stack = new QStackedLayout(this);

    auto *spinnerPage = new QWidget(this);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    _spinner = new Spinner(QColor(kSelectedOrange), 36, spinnerPage);
    spinnerBox->addWidget(_spinner, 0, Qt::AlignCenter);
    _stack->addWidget(spinnerPage);

    _errorView = new QWidget(this);
    _errorView->setObjectName(QStringLiteral("errorView"));
    auto *column = new QVBoxLayout(_errorView);
    column->addStretch(1);
    auto *icon = new QLabel(_errorView);
    icon->setPixmap(appIconPixmap(AppIcon::CloudOff, QColor(kSecondaryGrey), 48, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    _errorText = new QLabel(_errorView);
    _errorText->setObjectName(QStringLiteral("errorText"));
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    _errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    column->addWidget(_errorText);
    _retry = new QPushButton(_errorView);
    _retry->setObjectName(QStringLiteral("retryButton"));
    _retry->setIcon(appIcon(AppIcon::Refresh, AppTheme::kOutlinedText, 18));
    _retry->setCursor(Qt::PointingHandCursor);
    AppTheme::markOutlined(_retry);
    _retry->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 16px; background: white; }"));
    connect(_retry, &QPushButton::clicked, this, &PosLoadingView::retryRequested);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    _stack->addWidget(_errorView);
    relabel();
}

void PosLoadingView::setError(const std::optional<QString> &error)
{
    _errorText->setText(error.value_or(QString()));
    _stack->setCurrentWidget(error ? _errorView : _stack->widget(0));
}

void PosLoadingView::relabel()
{
    _retry->setText(uiText(this, QStringLiteral("Retry"), QStringLiteral("إعادة المحاولة")));
}

void PosLoadingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

} // namespace tamrik
