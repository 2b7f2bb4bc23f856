#pragma once
// What the selling screen shows before the first catalog is held: a spinner while it loads, with how
// many products were read of how many, or the failed load's text with "Retry" once the controller
// reports an error.
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace tamrik {

class CatalogProgress;
class Spinner;

class PosLoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit PosLoadingView(QWidget *parent = nullptr);
    // None: the spinner; a text: the error view with it.
    void setError(const std::optional<QString> &error);
    // Beside the spinner, how far the catalog's load has come; followed as it changes.
    void followProgress(const CatalogProgress &progress);

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void relabel();

    QStackedLayout *_stack;
    Spinner *_spinner;
    QLabel *_progressText;
    const CatalogProgress *_progress = nullptr;
    QWidget *_errorView;
    QLabel *_errorText;
    QPushButton *_retry;
};

} // namespace tamrik
