#include "theme/placeholder_colour.h"

#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace tamrik {

namespace {

// Puts the colour back after every palette the field receives, the style sheet's included.
class PlaceholderKeeper : public QObject
{
public:
    PlaceholderKeeper(QLineEdit *field, const QColor &colour) : QObject(field), _field(field), _colour(colour)
    {
        field->installEventFilter(this);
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

} // namespace

void keepPlaceholderColour(QLineEdit *field, const QColor &colour)
{
    new PlaceholderKeeper(field, colour);
}

} // namespace tamrik
