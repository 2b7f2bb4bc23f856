/*
 * Label text gets its direction from the bidi helpers, an entry field from its own layout
 * direction.
 */
#include "components/phone_text.h"

#include "core/bidi_text.h"

#include <QLineEdit>

namespace tamrik {

QString phoneText(bool english, const QString &phone)
{
    return phone.isEmpty() ? phone : inUiDirection(english, leftToRight(phone));
}

void keepPhoneLeftToRight(QLineEdit *field, bool english)
{
    field->setLayoutDirection(Qt::LeftToRight);
    // Physical sides: a left-to-right field doesn't mirror them.
    field->setAlignment((english ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

} // namespace tamrik
