/*
 * Reads process-wide state into a Snapshot when a test starts, reads it again when the test ends,
 * and notes and puts back what differs. The helper functions serve both readings, so the two sides
 * are compared in the same form. Most settings are put back one by one in OnTestEnd, but the
 * preferences file comes back through the destructor of the scope the Snapshot holds. The Snapshot
 * must therefore outlive every comparison and be dropped last, before the next test takes its own.
 */
#include "support/process_state_guard.h"

#include "components/app_toast.h"
#include "core/preferences.h"
#include "l10n/app_localizations.h"
#include "printing/a4_printer.h"
#include "support/process_preferences_scope.h"

#include <QApplication>
#include <QFont>
#include <QJsonObject>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

namespace tamrik::test {

namespace {

// The program's own variables: base addresses, spool folders, the update feed.
QHash<QString, QString> programEnvironment()
{
    QHash<QString, QString> out;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("TAMRIK_")))
            out.insert(name, env.value(name));
    return out;
}

// The style's class and the factory's name for it: the program's style wraps a standard one.
QString styleKey()
{
    return QLatin1String(QApplication::style()->metaObject()->className()) + QLatin1Char('/') +
           QApplication::style()->name();
}

QJsonObject preferencesNow()
{
    Preferences &prefs = Preferences::instance();
    prefs.reload(); // a case may have written the file through a store of its own
    QJsonObject out;
    for (const QString &key : prefs.keys())
        out.insert(key, prefs.value(key).value_or(QJsonValue()));
    return out;
}

// Visible windows without a parent widget; a dialog that has a parent is left out. QPointer turns
// null when its window is deleted, so a later window at the same address is not taken for the old
// one.
QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && w->isVisible())
            out.append(w);
    return out;
}

} // namespace

// The member initialisers do the reading, so constructing a Snapshot is what captures the state.
struct ProcessStateGuard::Snapshot {
    const AppLocalizations *texts = globalLocalizations;
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QString style = styleKey();
    QString styleSheet = qApp->styleSheet();
    QPalette palette = QApplication::palette();
    QFont font = QApplication::font();
    // A default-constructed QLocale is a copy of the default locale of that moment.
    QLocale locale;
    QHash<QString, QString> environment = programEnvironment();
    QJsonObject preferences = preferencesNow();
    // Built in place because the scope can be neither copied nor moved. It holds the file's bytes
    // from here until the Snapshot is destroyed.
    std::optional<ProcessPreferencesScope> preferencesFile{std::in_place};
    ToastDurations toast = toastDurations();
    bool a4NeedsTemplate = A4Printer::needsTemplate;
    QList<QPointer<QWidget>> windows = shownWindows();
};

// Defaulted here rather than in the header, since unique_ptr needs the complete Snapshot to delete
// it.
ProcessStateGuard::ProcessStateGuard() = default;
ProcessStateGuard::~ProcessStateGuard() = default;

void ProcessStateGuard::OnTestStart(const ::testing::TestInfo &)
{
    _before = std::make_unique<Snapshot>();
}

// The fixture is already torn down and destroyed by now, so what a test puts back itself is not
// reported.
void ProcessStateGuard::OnTestEnd(const ::testing::TestInfo &test)
{
    if (!_before)
        return;
    const Snapshot &was = *_before;
    QStringList left;
    if (globalLocalizations != was.texts) {
        left.append(QStringLiteral("the language of the texts"));
        globalLocalizations = was.texts;
    }
    if (QGuiApplication::layoutDirection() != was.direction) {
        left.append(QStringLiteral("the layout direction"));
        QGuiApplication::setLayoutDirection(was.direction);
    }
    if (styleKey() != was.style) {
        left.append(QStringLiteral("the style"));
        // The part after the first slash is the factory's name: "A/fusion" gives "fusion". The
        // style goes before the palette and font, which a change of style can affect and which are
        // compared afterwards.
        QApplication::setStyle(QStyleFactory::create(was.style.section(QLatin1Char('/'), 1)));
    }
    if (qApp->styleSheet() != was.styleSheet) {
        left.append(QStringLiteral("the style sheet"));
        qApp->setStyleSheet(was.styleSheet);
    }
    if (!(QApplication::palette() == was.palette)) {
        left.append(QStringLiteral("the palette"));
        QApplication::setPalette(was.palette);
    }
    if (QApplication::font() != was.font) {
        left.append(QStringLiteral("the font"));
        QApplication::setFont(was.font);
    }
    if (QLocale() != was.locale) {
        left.append(QStringLiteral("the default locale"));
        QLocale::setDefault(was.locale);
    }
    const QHash<QString, QString> environment = programEnvironment();
    if (environment != was.environment) {
        QStringList names;
        // No variable is expected to hold a lone newline, so that default makes a new variable
        // count as changed even when its value is empty.
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            if (was.environment.value(it.key(), QStringLiteral("\n")) != it.value())
                names.append(it.key());
        for (auto it = was.environment.cbegin(); it != was.environment.cend(); ++it) {
            if (!environment.contains(it.key()))
                names.append(it.key());
            qputenv(it.key().toLocal8Bit().constData(), it.value().toLocal8Bit());
        }
        // Variables the test added have no old value to write back, so they are unset.
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            if (!was.environment.contains(it.key()))
                qunsetenv(it.key().toLocal8Bit().constData());
        left.append(QStringLiteral("the environment (%1)").arg(names.join(QStringLiteral(", "))));
    }
    // Only names the changed keys; the values return with the file below.
    const QJsonObject preferences = preferencesNow();
    if (preferences != was.preferences) {
        QStringList keys;
        // A missing key reads as undefined, which differs from a stored null, so added keys are
        // named too.
        for (auto it = preferences.constBegin(); it != preferences.constEnd(); ++it)
            if (was.preferences.value(it.key()) != it.value())
                keys.append(it.key());
        for (auto it = was.preferences.constBegin(); it != was.preferences.constEnd(); ++it)
            if (!preferences.contains(it.key()))
                keys.append(it.key());
        left.append(QStringLiteral("preferences (%1)").arg(keys.join(QStringLiteral(", "))));
    }
    if (toastDurations().slideMs != was.toast.slideMs || toastDurations().lifeMs != was.toast.lifeMs) {
        left.append(QStringLiteral("the toast timings"));
        toastDurations() = was.toast;
    }
    if (A4Printer::needsTemplate != was.a4NeedsTemplate) {
        left.append(QStringLiteral("the A4 template switch"));
        A4Printer::needsTemplate = was.a4NeedsTemplate;
    }
    for (const QPointer<QWidget> &w : shownWindows()) {
        if (was.windows.contains(w))
            continue;
        left.append(QStringLiteral("a shown window (%1 '%2')")
                        .arg(QLatin1String(w->metaObject()->className()), w->objectName()));
        // Hidden, not deleted: whoever made the window still owns it.
        w->hide();
    }
    // Ends the life of what was refers to, so nothing below may use it.
    _before.reset(); // the preferences file comes back with it
    if (!left.isEmpty())
        std::fprintf(stderr, "[process state] %s.%s left %s; put back\n", test.test_suite_name(), test.name(),
                     qPrintable(left.join(QStringLiteral(", "))));
}

} // namespace tamrik::test
