/*
 * Shows a row of buttons, one for no category and one for each category, and reports a tap through
 * chosen without changing the selection itself. The owner answers by calling setCategories, which
 * rebuilds the buttons if the list differs and then restyles them to the selection it was given.
 * _chips and _categories run in parallel, and paint matches them by index, so they must change
 * together.
 */
#include "screens/cashier/category_bar.h"

#include "components/ui_text.h"
#include "screens/cashier/pos_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace tamrik {

CategoryBar::CategoryBar(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("categoryBar"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("categoryBarContent"));
    _row = new QHBoxLayout(_content);
    _row->setContentsMargins(0, 2, 0, 2);
    _row->setSpacing(6);
    _all = chip(QStringLiteral("categoryChip_all"));
    connect(_all, &QPushButton::clicked, this, [this] { emit chosen(std::nullopt); });
    _row->addWidget(_all);
    // The stretch stays last and holds the chips at the leading edge.
    _row->addStretch(1);
    setWidget(_content);
    setStyleSheet(QStringLiteral("QScrollArea#categoryBar, QWidget#categoryBarContent { background: transparent; }"));
    setFixedHeight(_all->sizeHint().height() + 16);
    paint();
}

QPushButton *CategoryBar::chip(const QString &objectName)
{
    auto *button = new QPushButton(_content);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus); // a tap keeps the scanner's field focused
    return button;
}

void CategoryBar::setCategories(const QList<Category> &categories, const std::optional<QString> &selected)
{
    _selected = selected;
    if (categories != _categories) {
        _categories = categories;
        for (QPushButton *old : std::as_const(_chips)) {
            _row->removeWidget(old);
            // Hidden at once, because the button itself lives on until the event loop deletes it.
            old->hide();
            old->deleteLater(); // may be the chip whose tap got us here
        }
        _chips.clear();
        for (const Category &category : _categories) {
            QPushButton *button = chip(QStringLiteral("categoryChip_") + category.id);
            button->setText(category.name);
            const QString id = category.id;
            connect(button, &QPushButton::clicked, this, [this, id] { emit chosen(id); });
            // count() - 1 is the place of the stretch. With "All" and the stretch in the row the
            // count is 2, so the first chip goes in at 1 and the next at 2.
            _row->insertWidget(_row->count() - 1, button);
            // In the order they stand, not in the order they were made.
            QWidget::setTabOrder(lastTabStop(), button);
            // Appended only after the Tab order is set, since lastTabStop must still return the
            // chip before this one.
            _chips.append(button);
        }
    }
    paint();
}

QWidget *CategoryBar::lastTabStop() const
{
    return _chips.isEmpty() ? static_cast<QWidget *>(_all) : _chips.last();
}

void CategoryBar::paint()
{
    _all->setText(uiText(this, QStringLiteral("All"), QStringLiteral("الكل")));
    auto look = [](QPushButton *button, bool selected) {
        // The property remembers the look last applied. A new button has none, so its first call
        // sets a style whether it is selected or not.
        const QVariant was = button->property("selected");
        if (was.isValid() && was.toBool() == selected)
            return; // style sheets are costly to apply again
        button->setProperty("selected", selected);
        button->setStyleSheet(selected
                                  ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                                                   " border-radius: 14px; padding: 4px 14px; }")
                                        .arg(cssColor(kSelectedOrange))
                                  : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid"
                                                   " #D1D5DB; border-radius: 14px; padding: 4px 14px; }")
                                        .arg(cssColor(kDarkText)));
    };
    // With no selection "All" is lit; otherwise the chip whose id matches is.
    look(_all, !_selected);
    for (int i = 0; i < _chips.size(); ++i)
        look(_chips.at(i), _selected && *_selected == _categories.at(i).id);
}

void CategoryBar::changeEvent(QEvent *event)
{
    // Only "All" has a translation here; category names are shown as they came.
    if (event->type() == QEvent::LanguageChange)
        paint();
    QScrollArea::changeEvent(event);
}

} // namespace tamrik
