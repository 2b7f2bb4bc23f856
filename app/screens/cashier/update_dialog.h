#pragma once
// The dialog that offers a newer version: its notes, and a button that downloads, verifies and starts the
// installer while a bar shows the progress. A mandatory update offers "Later" only from the second failed
// attempt on. An attempt outlives the dialog: closing it never stops a download, and reports that arrive
// after it closed are dropped.
#include "services/update_info.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tamrik {

class UpdateService;

class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    UpdateDialog(std::shared_ptr<UpdateService> service, UpdateInfo info, QWidget *parent = nullptr);

    bool busy() const { return _busy; }
    double progress() const { return _progress; }
    const std::optional<QString> &errorText() const { return _errorText; }
    int failureCount() const { return _failureCount; }
    const UpdateInfo &info() const { return _info; }

    // One download-and-install attempt; ignored while one runs.
    void _run();

    // "Downloading… p%" with p = progress × 100, halves rounded up; plain "Downloading…" at 0.
    static QString downloadingText(double progress, bool english);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void progressed(double fraction);
    void failed(const QString &errorText);
    bool laterShown() const;
    void redraw();

    std::shared_ptr<UpdateService> _service;
    UpdateInfo _info;
    bool _busy = false;
    double _progress = 0;
    std::optional<QString> _errorText;
    int _failureCount = 0;

    QLabel *_title = nullptr;
    QLabel *_notes = nullptr;
    QProgressBar *_bar = nullptr;
    QLabel *_status = nullptr;
    QLabel *_installNote = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_later = nullptr;
    QPushButton *_now = nullptr;
};

} // namespace tamrik
