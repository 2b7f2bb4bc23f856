#include "components/page_title_bar.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/page_stack.h"
#include "components/ui_text.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tamrik {

namespace {
// Also the distance of the back button and of the last action from the window's edges, on either side.
constexpr int kActionGap = 8;
// A back button a finger finds, its arrow one the eye finds.
constexpr int kBackSide = 40;
constexpr int kBackArrow = 24;
} // namespace

PageTitleBar::PageTitleBar(QWidget *page, const QString &title, QWidget *parent)
    : QWidget(parent), _page(page), _back(new QToolButton(this)), _title(new QLabel(title, this)),
      _actionsRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("pageTitleBar"));
    _back->setObjectName(QStringLiteral("pageBack"));
    _back->setFixedSize(kBackSide, kBackSide);
    _back->setIconSize(QSize(kBackArrow, kBackArrow));
    // The arrow alone, in both languages: the style's tool-button frame only showed on one side's pages.
    _back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                        " QToolButton:pressed { background: rgba(234, 88, 12, 0.16);"
                                        " border-radius: %1px; }")
                             .arg(kBackSide / 2));
    _title->setObjectName(QStringLiteral("pageTitle"));
    QFont font = _title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    _title->setFont(font);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kActionGap, 6, kActionGap, 6);
    row->setSpacing(6);
    row->addWidget(_back);
    row->addWidget(_title, 1);
    _actionsRow->setContentsMargins(0, 0, 0, 0);
    _actionsRow->setSpacing(kActionGap);
    row->addLayout(_actionsRow);
    connect(_back, &QToolButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(_page))
            stack->pop(_page);
    });
    relabel();
}

void PageTitleBar::setTitle(const QString &title)
{
    _title->setText(title);
}

void PageTitleBar::setActions(const QList<QWidget *> &actions)
{
    if (actions == _actions)
        return;
    for (QWidget *old : std::as_const(_actions)) {
        if (!actions.contains(old))
            delete old;
    }
    _actions = actions;
    for (QWidget *action : actions) {
        _actionsRow->removeWidget(action);
        _actionsRow->addWidget(action);
        action->show();
    }
}

void PageTitleBar::changeEvent(QEvent *event)
{
    // The arrow points back in the reading direction.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

void PageTitleBar::relabel()
{
    _back->setIcon(appIcon(layoutDirection() == Qt::RightToLeft ? AppIcon::ArrowRight : AppIcon::ArrowLeft,
                           AppTheme::kText, kBackArrow));
    setToolTipName(_back, uiText(this, QStringLiteral("Back"), QStringLiteral("رجوع")));
}

} // namespace tamrik
