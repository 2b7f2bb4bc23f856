/*
 * Holds the placeholder colour of line edits against palette changes. Each field gets one keeper
 * object as its child, which filters the field's events and rewrites the placeholder role whenever
 * it differs. An application filter creates keepers as fields are polished, and a direct call
 * creates one or recolours the one already there.
 */
#include "theme/placeholder_colour.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

namespace tamrik {

namespace {

constexpr char kKeeperName[] = "tamrikPlaceholderKeeper";

// Puts the colour back after every palette the field receives, the style sheet's included.
class PlaceholderKeeper : public QObject
{
public:
    // The field is the parent, so the keeper dies with it and the raw pointer stays valid.
    PlaceholderKeeper(QLineEdit *field, const QColor &colour) : QObject(field), _field(field), _colour(colour)
    {
        setObjectName(QLatin1String(kKeeperName));
        field->installEventFilter(this);
        restore();
    }

    // Looks the keeper up by object name among direct children, which makes the static cast depend
    // on no other child using that name. Returns null when the field has none.
    static PlaceholderKeeper *of(QLineEdit *field)
    {
        return static_cast<PlaceholderKeeper *>(
            field->findChild<QObject *>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly));
    }

    void keep(const QColor &colour)
    {
        _colour = colour;
        restore();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _field && (event->type() == QEvent::Polish || event->type() == QEvent::PaletteChange))
            restore();
        return QObject::eventFilter(watched, event);
    }

private:
    void restore()
    {
        QPalette palette = _field->palette();
        bool changed = false;
        // Each group holds its own colour, so one that differs is enough to need a write.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            if (palette.color(group, QPalette::PlaceholderText) != _colour) {
                palette.setColor(group, QPalette::PlaceholderText, _colour);
                changed = true;
            }
        }
        if (changed) // a palette equal to the one held sends no change back here
            _field->setPalette(palette);
    }

    QLineEdit *_field;
    QColor _colour;
};

// Gives each field that is polished without a colour of its own the application's.
class ApplicationPlaceholders final : public QObject
{
public:
    ApplicationPlaceholders(QApplication *app, const QColor &colour) : QObject(app), _colour(colour) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A field that already has a keeper is skipped, so a colour set before the first polish
        // survives.
        if (event->type() == QEvent::Polish)
            if (auto *field = qobject_cast<QLineEdit *>(watched); field && !PlaceholderKeeper::of(field))
                new PlaceholderKeeper(field, _colour);
        return false;
    }

private:
    QColor _colour;
};

} // namespace

void keepPlaceholderColour(QLineEdit *field, const QColor &colour)
{
    // Reusing the keeper matters: two with different colours would answer each other's palette
    // changes without end.
    if (PlaceholderKeeper *keeper = PlaceholderKeeper::of(field))
        keeper->keep(colour);
    else
        new PlaceholderKeeper(field, colour);
}

void keepPlaceholdersIn(QApplication &app, const QColor &colour)
{
    // A repeated call for the same application returns early and keeps the first colour. The
    // pointer clears itself when the application deletes the filter.
    static QPointer<ApplicationPlaceholders> filter; // one per application
    if (filter && filter->parent() == &app)
        return;
    filter = new ApplicationPlaceholders(&app, colour);
    app.installEventFilter(filter);
}

} // namespace tamrik
