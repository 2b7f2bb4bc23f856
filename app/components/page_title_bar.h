#pragma once
// The title bar of a full page: a back control that takes the page off its page stack, and the title.
#include <QWidget>

class QLabel;
class QToolButton;

namespace tamrik {

class PageTitleBar : public QWidget
{
    Q_OBJECT
public:
    // page is the widget pushed on the stack; back pops it.
    PageTitleBar(QWidget *page, const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QToolButton *backButton() const { return _back; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void relabel();

    QWidget *_page;
    QToolButton *_back;
    QLabel *_title;
};

} // namespace tamrik
