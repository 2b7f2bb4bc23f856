#pragma once
// The body of a page that loads something: a centred loading sign, a centred grey message (an error or
// the empty text, line by line) or the page's content.
#include <QStackedWidget>

class QLabel;

namespace tamrik {

class LoadingBody : public QStackedWidget
{
    Q_OBJECT
public:
    // The body takes ownership of content.
    explicit LoadingBody(QWidget *content, QWidget *parent = nullptr);

    void showLoading();
    void showMessage(const QString &text);
    void showContent();

    bool showsLoading() const { return currentWidget() == _spinnerPage; }
    QLabel *messageLabel() const { return _message; }

private:
    QWidget *_spinnerPage;
    QLabel *_message;
    QWidget *_content;
};

} // namespace tamrik
