/*
 * Shows an offered update and runs its download and installation in a detached coroutine. _run()
 * marks the dialog busy and starts runAttempt(), which hands fractions to progressed() and an
 * error text to failed(). Both change the stored state and then call redraw(), which derives
 * texts, visibility and button states from it. The coroutine shares ownership of the service but
 * holds the dialog through a QPointer, so it checks that the dialog still exists before it
 * reports.
 */
#include "screens/cashier/update_dialog.h"

#include "components/app_icons.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "services/update_service.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

constexpr int kBodyWidth = 380;
constexpr int kBarSteps = 1000;
constexpr QLatin1StringView kUpdateArea{"[Update]"};

// One attempt. It holds the service, not the dialog: the download goes on after the dialog closes, and
// what it reports then is dropped.
QCoro::Task<void> runAttempt(QPointer<UpdateDialog> dialog, std::shared_ptr<UpdateService> service, UpdateInfo info,
                             std::function<void(double)> onProgress, std::function<void(QString)> onFailure)
{
    // Stays empty when the installer started. It is filled in one of three ways: a false result,
    // an UpdateError, or another standard exception.
    std::optional<QString> failure;
    try {
        // The check must sit inside the callback, because the dialog can be destroyed between two
        // progress reports.
        QCoro::Task<bool> attempt = service->downloadAndInstall(std::move(info), [dialog, onProgress](double f) {
            if (dialog)
                onProgress(f);
        });
        const bool started = co_await std::move(attempt);
        // A false result carries no message, so one is made up here. It passes no widget for the
        // language, since the dialog may already be gone.
        if (!started)
            failure =
                QStringLiteral("Exception: ") + uiText(nullptr, QStringLiteral("The installer could not be started"),
                                                       QStringLiteral("تعذّر تشغيل المثبّت"));
    } catch (const UpdateError &e) {
        failure = e.toString();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Success is not reported back, so the dialog stays busy, with its update button disabled,
    // once the installer has started.
    if (failure && dialog)
        onFailure(*failure);
}

} // namespace

UpdateDialog::UpdateDialog(std::shared_ptr<UpdateService> service, UpdateInfo info, QWidget *parent)
    : QDialog(parent), _service(std::move(service)), _info(std::move(info))
{
    setObjectName(QStringLiteral("updateDialog"));

    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("updateTitle"));
    QFont titleFont = _title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    _title->setFont(titleFont);
    auto *titleIcon = new QLabel(this);
    titleIcon->setPixmap(appIconPixmap(AppIcon::Refresh, QColor(0xF97316), 24, devicePixelRatioF()));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(_title, 1);

    _notes = new QLabel(this);
    _notes->setObjectName(QStringLiteral("updateNotes"));
    _notes->setWordWrap(true);
    // Shows the notes literally, so characters that look like markup are not rendered as rich
    // text.
    _notes->setTextFormat(Qt::PlainText);
    _notes->setFixedWidth(kBodyWidth);

    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("updateProgress"));
    _bar->setTextVisible(false);
    _bar->setFixedWidth(kBodyWidth);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("updateStatus"));
    _installNote = new QLabel(this);
    _installNote->setObjectName(QStringLiteral("updateInstallNote"));
    _installNote->setWordWrap(true);
    _installNote->setFixedWidth(kBodyWidth);
    _installNote->setStyleSheet(QStringLiteral("color: #6B7280;"));
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("updateError"));
    _error->setWordWrap(true);
    _error->setTextFormat(Qt::PlainText);
    _error->setFixedWidth(kBodyWidth);
    _error->setStyleSheet(QStringLiteral("color: #DC2626;"));

    _later = new QPushButton(this);
    _later->setObjectName(QStringLiteral("updateLater"));
    // Keeps Enter from choosing "Later" by default.
    _later->setAutoDefault(false);
    connect(_later, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    _now = new QPushButton(this);
    _now->setObjectName(QStringLiteral("updateNow"));
    _now->setIcon(appIcon(AppIcon::Download, Qt::white, 18));
    _now->setStyleSheet(QStringLiteral("QPushButton { background: #F97316; color: white; border: none; "
                                       "border-radius: 8px; padding: 8px 16px; font-weight: bold; }") +
                        AppTheme::disabledButtonRule(QStringLiteral("#FDBA74")));
    connect(_now, &QPushButton::clicked, this, &UpdateDialog::_run);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_later);
    buttons->addWidget(_now);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addLayout(titleRow);
    column->addWidget(_notes);
    column->addWidget(_bar);
    column->addWidget(_status);
    column->addWidget(_installNote);
    column->addWidget(_error);
    column->addLayout(buttons);
    // The labels and buttons above have no texts or visibility yet; this first call fills them
    // from the initial state, so it must come after the widgets are created.
    redraw();
}

QString UpdateDialog::downloadingText(double progress, bool english)
{
    const QString base = english ? QStringLiteral("Downloading…") : QStringLiteral("جارٍ التنزيل…");
    // Written as a negated comparison so that NaN also gives the plain text.
    if (!(progress > 0))
        return base;
    // For example, 0.126 gives 12.6, plus 0.5 is 13.1, and the floor is 13. A tiny 0.004 still
    // shows "0%". The value is not clamped here, unlike the bar's.
    const int percent = int(std::floor(progress * 100 + 0.5));
    return base + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%');
}

void UpdateDialog::_run()
{
    if (_busy)
        return;
    _busy = true;
    // A retry drops the old error, which hides its label and turns the button text back from
    // "Retry".
    _errorText.reset();
    redraw();
    QPointer<UpdateDialog> self(this);
    // Both callbacks use self without a check; they rely on runAttempt() testing its own pointer
    // right before it calls them.
    startDetached(runAttempt(
                      self, _service, _info, [self](double f) { self->progressed(f); },
                      [self](QString text) { self->failed(text); }),
                  kUpdateArea);
}

void UpdateDialog::progressed(double fraction)
{
    _progress = fraction;
    redraw();
}

// Clearing _busy is what allows a retry. The count is not reset between attempts, since
// laterShown() depends on the running total.
void UpdateDialog::failed(const QString &errorText)
{
    _busy = false;
    ++_failureCount;
    _errorText = uiText(this, QStringLiteral("Update failed: "), QStringLiteral("تعذّر التحديث: ")) + errorText;
    redraw();
}

// For a mandatory update, the first failure makes the count 1 and "Later" stays hidden; the second
// makes it 2 and "Later" appears. Starting a third attempt hides it again while that attempt runs,
// and a third failure brings it back.
bool UpdateDialog::laterShown() const
{
    if (_busy)
        return false;
    if (!_info.mandatory)
        return true;
    return _errorText.has_value() && _failureCount >= 2;
}

void UpdateDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is the keyboard's "click outside": a mandatory update stays until "Later" is offered.
    if (event->key() == Qt::Key_Escape && _info.mandatory && !laterShown()) {
        // Accepting without calling the base class stops QDialog from rejecting the dialog. An
        // optional update still closes on Escape, even during a download when "Later" is hidden.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpdateDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        redraw();
    QDialog::changeEvent(event);
}

// Derives the widgets from _busy, _progress, _errorText, _failureCount and _info. Code that
// changes one of these must call it afterwards, or the dialog shows the old state.
void UpdateDialog::redraw()
{
    const bool english = uiIsEnglish(this);
    _title->setText((english ? QStringLiteral("Update available — ") : QStringLiteral("تحديث متوفّر — ")) +
                    _info.version);
    _notes->setText(_info.notes.trimmed().isEmpty()
                        ? uiText(this, QStringLiteral("A new version of the cashier app is available."),
                                 QStringLiteral("يتوفّر إصدار جديد من تطبيق الكاشير."))
                        : _info.notes);

    _bar->setVisible(_busy);
    _status->setVisible(_busy);
    _installNote->setVisible(_busy);
    if (_progress > 0) {
        _bar->setRange(0, kBarSteps);
        // A fraction of 0.425 becomes step 425 of 1000; a value above 1 stops at 1000.
        _bar->setValue(int(std::lround(qBound(0.0, _progress, 1.0) * kBarSteps)));
    } else {
        _bar->setRange(0, 0); // runs without a value
    }
    _status->setText(downloadingText(_progress, english));
    _installNote->setText(uiText(this,
                                 QStringLiteral("The app will close automatically to install the update, then reopen."),
                                 QStringLiteral("سيُغلق التطبيق تلقائياً ليُثبّت التحديث ثم يُعاد فتحه.")));

    _error->setVisible(_errorText.has_value());
    _error->setText(_errorText.value_or(QString()));

    _later->setVisible(laterShown());
    _later->setText(uiText(this, QStringLiteral("Later"), QStringLiteral("لاحقاً")));
    _now->setEnabled(!_busy);
    _now->setText(_errorText ? uiText(this, QStringLiteral("Retry"), QStringLiteral("إعادة المحاولة"))
                             : uiText(this, QStringLiteral("Update now"), QStringLiteral("تحديث الآن")));
    // Rows appear and disappear with the state, so the dialog is fitted again to what is now
    // visible.
    adjustSize();
}

} // namespace tamrik
