#pragma once
// The dialog in which the cashier chooses a product's options (a size, extras) before it goes into the
// cart; it keeps the unit price current and returns it with a label of the chosen names.
#include "models/product.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;

namespace tamrik {

struct ModifierChoice {
    double unitPrice = 0;
    QString label;
};

class ModifierPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ModifierPickerDialog(Product product, bool english, QWidget *parent = nullptr);

    // The unit price and label of the options chosen so far.
    ModifierChoice choice() const;
    bool missingRequired() const { return _calc().missing; }
    // One tap on an option: a one-choice group takes it or, when it was chosen, clears; a "multiple"
    // group adds or removes it.
    void _toggle(const ModifierGroup &group, const QString &optionId);

private:
    struct Calc {
        double delta = 0;
        bool missing = false;
        QStringList labels;
    };
    Calc _calc() const;
    void refresh();

    Product _product;
    QList<ModifierGroup> _groups;
    double _base;
    QHash<QString, QStringList> _chosen; // group id -> chosen option ids, in tap order
    QLabel *_unitPrice = nullptr;
    QPushButton *_add = nullptr;
};

// Opens the picker over context's window; completes with the choice, or none for Cancel or a tap beside it.
// keepInSight: a part of the page (the category chips) that the picker leaves in sight above it where the
// window has the room.
QCoro::Task<std::optional<ModifierChoice>> showModifierPicker(QWidget *context, Product product,
                                                              QWidget *keepInSight = nullptr);

} // namespace tamrik
