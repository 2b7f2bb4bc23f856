#pragma once
// The title bar of a full page: a back control that takes the page off its page stack, the title, and
// the page's actions at the trailing end, followed by an 8-pixel gap.
#include <QList>
#include <QWidget>

class QHBoxLayout;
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
    // The trailing actions, in this order, 8 pixels apart. The bar takes ownership; a widget left out of a
    // later list is deleted, one passed again keeps its place and state.
    void setActions(const QList<QWidget *> &actions);
    const QList<QWidget *> &actions() const { return _actions; }
    QToolButton *backButton() const { return _back; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void relabel();

    QWidget *_page;
    QToolButton *_back;
    QLabel *_title;
    QHBoxLayout *_actionsRow;
    QList<QWidget *> _actions;
};

} // namespace tamrik
