#pragma once
// A yes-or-no question in the window: a title, a line of text, a flat Cancel and a filled button in the
// colour of what it does.
#include <QColor>
#include <QCoroTask>
#include <QDialog>

namespace tamrik {

struct ConfirmTexts {
    QString title;
    QString text;
    QString cancel;
    QString confirm;
    QColor color;
};

class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfirmDialog(const ConfirmTexts &texts, QWidget *parent = nullptr);
};

// Asks inside host's window; true only for the confirm button (Cancel, a tap beside it, a close or the
// window going away give false).
QCoro::Task<bool> askConfirm(QWidget *host, ConfirmTexts texts);

} // namespace tamrik
