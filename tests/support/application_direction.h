#pragma once
// The application's layout direction for one scope. Qt's Arabic translation turns it right to left in the
// program, and painters take their text direction from it.
#include <QGuiApplication>

namespace tamrik::test {

class ApplicationDirectionScope
{
public:
    explicit ApplicationDirectionScope(Qt::LayoutDirection direction) : _saved(QGuiApplication::layoutDirection())
    {
        QGuiApplication::setLayoutDirection(direction);
    }
    ~ApplicationDirectionScope() { QGuiApplication::setLayoutDirection(_saved); }
    ApplicationDirectionScope(const ApplicationDirectionScope &) = delete;
    ApplicationDirectionScope &operator=(const ApplicationDirectionScope &) = delete;

private:
    Qt::LayoutDirection _saved;
};

} // namespace tamrik::test
