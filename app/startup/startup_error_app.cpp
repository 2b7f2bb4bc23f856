/*
 * Stacks an icon, a title and a wrapped message in one centred column, all within the constructor;
 * it takes no start-up object, so it can be shown when those could not be made.
 */
#include "startup/startup_error_app.h"

#include "components/app_icons.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamrik {

StartupErrorApp::StartupErrorApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupErrorApp"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تمريك — الكاشير"));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("startupErrorIcon"));
    icon->setPixmap(appIconPixmap(AppIcon::Error, AppTheme::kError, 64, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(kTitle, this);
    title->setObjectName(QStringLiteral("startupErrorTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    // Relative to the label's own font: 10 pt becomes 14 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto *message = new QLabel(kMessage, this);
    message->setObjectName(QStringLiteral("startupErrorMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which keeps the group in
    // the middle.
    layout->addStretch();
    layout->addWidget(icon);
    layout->addSpacing(12);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(message);
    layout->addStretch();
}

} // namespace tamrik
