#pragma once
// What the selling screen shows before the first catalog is held: a spinner while it loads, or the
// failed load's text with "Retry" once the controller reports an error.
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace tamrik {

class Spinner;

class PosLoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit PosLoadingView(QWidget *parent = nullptr);
    // None: the spinner; a text: the error view with it.
    void setError(const std::optional<QString> &error);

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void relabel();

    QStackedLayout *_stack;
    Spinner *_spinner;
    QWidget *_errorView;
    QLabel *_errorText;
    QPushButton *_retry;
};

} // namespace tamrik
