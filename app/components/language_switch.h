#pragma once
// The globe button of the selling screen's header: a menu of the two languages with a check mark at the
// current one; choosing one sets it on the process-wide LocaleController.
#include <QToolButton>

class QAction;

namespace tamrik {

class LocaleController;

class LanguageToggleButton : public QToolButton
{
    Q_OBJECT
public:
    explicit LanguageToggleButton(LocaleController &locale, QWidget *parent = nullptr);

    QAction *arabicAction() const { return _arabic; }
    QAction *englishAction() const { return _english; }

protected:
    bool event(QEvent *event) override;

private:
    // The hover fill goes when the pointer is no longer on the button.
    void dropHoverAwayFromPointer();
    void relabel();
    void choose(const QString &languageCode);

    LocaleController &_locale;
    QAction *_arabic;
    QAction *_english;
};

} // namespace tamrik
