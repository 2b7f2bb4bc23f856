#pragma once
// The frame that every customer-relations form shares: a title, a scrolling column of a fixed width
// headed by the error line, Cancel and a confirming button, the saving flag and the controller its request
// goes to. A form adds its fields to fields(), validates in _save() and hands its request to submit();
// showCrmDialog opens it in a window and tells how it ended.
#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QPointer>

#include "models/customer.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamrik {

class PosController;

// The days the forms' date pickers offer.
inline const QDate kFirstPickableDate{2020, 1, 1};
inline const QDate kLastPickableDate{2100, 1, 1};

class CrmDialog : public QDialog
{
    Q_OBJECT
public:
    // Cancel closes with this code. The scrim and Escape reject (code 0), which counts as dismissed.
    static constexpr int kCancelled = 2;

    struct Texts {
        QString title;
        QString confirm; // the confirming button at rest
        QString busy;    // the same while saving
    };

    // The dialog holds the controller weakly: a sign-out meanwhile sends nothing.
    CrmDialog(const QString &objectName, int contentWidth, bool english, std::shared_ptr<PosController> controller,
              QWidget *parent = nullptr);

    std::optional<QString> error() const;
    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }

    // Validates and sends; the confirming button calls it only while no request runs.
    virtual void _save() = 0;

protected:
    bool english() const { return _english; }
    QString t(const char16_t *english, const char16_t *arabic) const;
    void setTexts(Texts texts);
    // The column below the error line, 12 apart, where the form puts its fields.
    QVBoxLayout *fields() const { return _fields; }
    // field under a small caption; the caption names it for screen readers too.
    QWidget *labelled(const QString &caption, QWidget *field);
    // The form's inputs, named for tests and tools: a one-line field, a decimal amount (ASCII digits and
    // one point, typed left to right), notes of a few lines, an outlined button with a calendar icon, and
    // the customer picker valued by id ("—" for none first when withNone, else no item and none chosen).
    QLineEdit *lineField(const QString &objectName);
    QLineEdit *amountField(const QString &objectName);
    QPlainTextEdit *textArea(const QString &objectName, int lines);
    QPushButton *calendarButton(const QString &objectName);
    QComboBox *customerChoice(const QString &objectName, const QList<Customer> &customers, bool withNone);
    // Two inputs side by side, 8 apart.
    QWidget *pair(QWidget *start, QWidget *end);
    // The trimmed text as a decimal number; 0 when empty or unreadable ("", ".").
    static double amountOf(const QLineEdit *field);

    // A validation failure: only the error line changes.
    void setError(const std::optional<QString> &text);
    // Clears the error line, sets the saving flag and runs the request on the controller; nothing once the
    // controller is gone. Success closes the dialog as saved; a failure shows its text (without the first
    // "Exception: ") and lets the user try again. A dialog dismissed meanwhile is left alone.
    void submit(std::function<QCoro::Task<void>(PosController &)> request);
    // The content changed its height: the dialog shows it whole up to a limit, then scrolls.
    void fitContent();

private:
    void setSaving(bool saving);
    static QCoro::Task<void> run(QPointer<CrmDialog> self, std::function<QCoro::Task<void>()> request);

    bool _english;
    std::weak_ptr<PosController> _controller;
    int _contentWidth;
    bool _saving = false;
    Texts _texts;
    QLabel *_title = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QLabel *_error = nullptr;
    QVBoxLayout *_fields = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_confirm = nullptr;
};

// true when the dialog closed as saved, false for Cancel, none when it was dismissed (scrim, Escape or
// the window gone).
std::optional<bool> crmDialogResult(std::optional<int> code);

// Opens dialog in host's window (the overlay owns it) and completes with crmDialogResult of its end.
QCoro::Task<std::optional<bool>> showCrmDialog(QWidget *host, CrmDialog *dialog);

} // namespace tamrik
