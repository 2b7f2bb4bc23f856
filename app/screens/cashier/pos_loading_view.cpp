/*
 * Switches between two stacked pages, a spinner with a progress line and an error with a retry
 * button. setError alone picks the page, while relabel writes the progress line and the button's
 * text. relabel runs at construction, on each change of the followed CatalogProgress and on a
 * language change, and always rebuilds the text from the current counts. The retry button only
 * emits retryRequested; the view stays on the error page until setError is called with none.
 */
#include "screens/cashier/pos_loading_view.h"

#include "components/app_icons.h"
#include "components/spinner.h"
#include "components/ui_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/catalog_progress.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tamrik {

namespace {
constexpr int kSpinnerSize = 36;

// Grouped, in Latin digits like every number the program shows.
QString countText(qsizetype count)
{
    // The English locale is fixed whatever language the program shows: 12345 becomes 12,345.
    return QLocale(QLocale::English).toString(qlonglong(count));
}
} // namespace

PosLoadingView::PosLoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("posLoading"));
    _stack = new QStackedLayout(this);

    auto *spinnerPage = new QWidget(this);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    spinnerBox->addStretch(1);
    _spinner = new Spinner(QColor(kSelectedOrange), kSpinnerSize, spinnerPage);
    spinnerBox->addWidget(_spinner, 0, Qt::AlignHCenter);
    _progressText = new QLabel(spinnerPage);
    _progressText->setObjectName(QStringLiteral("loadingProgress"));
    _progressText->setAlignment(Qt::AlignCenter);
    _progressText->setTextFormat(Qt::PlainText);
    _progressText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    spinnerBox->addWidget(_progressText, 0, Qt::AlignHCenter);
    spinnerBox->addStretch(1);
    // Has to be the first page added: setError finds the spinner page again as widget 0.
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
    // The choice rests on whether there is a value, not on its text, so an empty string still
    // shows the error page.
    _stack->setCurrentWidget(error ? _errorView : _stack->widget(0));
}

void PosLoadingView::followProgress(const CatalogProgress &progress)
{
    // Only the address is kept, and relabel reads through it later, so the progress object must
    // outlive this view.
    _progress = &progress;
    connect(&progress, &ChangeNotifier::changed, this, &PosLoadingView::relabel);
    // The load may already be under way, so the counts held now are shown without waiting for the
    // next change.
    relabel();
}

void PosLoadingView::relabel()
{
    _retry->setText(uiText(this, QStringLiteral("Retry"), QStringLiteral("إعادة المحاولة")));
    QString text = uiText(this, QStringLiteral("Loading products"), QStringLiteral("جارٍ تحميل المنتجات"));
    // Nothing read yet leaves the first line alone. With 1200 read of 5000 the second line is
    // "1,200 of 5,000"; while the total is unknown it is just "1,200".
    if (_progress && _progress->read() > 0) {
        const QString read = countText(_progress->read());
        text += QLatin1Char('\n');
        if (const std::optional<qsizetype> total = _progress->total())
            text += uiText(this, QStringLiteral("%1 of %2"), QStringLiteral("%1 من %2"))
                        .arg(read, countText(*total));
        else
            text += read;
    }
    _progressText->setText(text);
}

void PosLoadingView::changeEvent(QEvent *event)
{
    // The error text is not redone here; it stays as it was handed to setError.
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

} // namespace tamrik
