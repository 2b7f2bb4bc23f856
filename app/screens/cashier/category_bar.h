#pragma once
// The strip of category chips above the product grid: "All", then one chip per category in catalog order;
// the selected chip is orange. It scrolls sideways.
#include "models/category.h"

#include <QList>
#include <QScrollArea>

#include <optional>

class QHBoxLayout;
class QPushButton;

namespace tamrik {

class CategoryBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit CategoryBar(QWidget *parent = nullptr);

    // Remakes the chips only when the categories changed.
    void setCategories(const QList<Category> &categories, const std::optional<QString> &selected);
    // The last chip in the Tab order: what comes after the strip follows it.
    QWidget *lastTabStop() const;

signals:
    // none: "All".
    void chosen(const std::optional<QString> &categoryId);

protected:
    void changeEvent(QEvent *event) override;

private:
    void paint();
    QPushButton *chip(const QString &objectName);

    QWidget *_content;
    QHBoxLayout *_row;
    QPushButton *_all;
    QList<Category> _categories;
    QList<QPushButton *> _chips;
    std::optional<QString> _selected;
};

} // namespace tamrik
