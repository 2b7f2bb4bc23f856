// Every page of the program built while a screen reader reads it: accessibility is on, and each
// accessibility event has the whole tree read again, from the application down, as an AT-SPI client does
// while a page is built. A page that hands accessibility a widget already deleted fails here under the
// address sanitizer.
#include "screens/every_page_fixture.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace tamrik::test {
namespace {

// The reader: while it lives, accessibility is active and every event has the tree read.
class TreeReader
{
public:
    TreeReader()
    {
        s_reader = this;
        QAccessible::installUpdateHandler(&TreeReader::onEvent);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~TreeReader()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        s_reader = nullptr;
    }
    int events = 0;
    int reads = 0;

private:
    static void onEvent(QAccessibleEvent *event)
    {
        TreeReader *self = s_reader;
        if (!self || self->_reading)
            return;
        self->_reading = true;
        ++self->events;
        // What the bridge reads of the event itself, then what the client asks for.
        if (QAccessibleInterface *iface = event->accessibleInterface()) {
            self->readOne(iface);
            for (QAccessibleInterface *up = iface->parent(); up; up = up->parent())
                self->readOne(up);
        }
        self->readTree(QAccessible::queryAccessibleInterface(qApp));
        self->_reading = false;
    }
    void readOne(QAccessibleInterface *iface)
    {
        if (!iface || !iface->isValid())
            return;
        ++reads;
        (void)iface->text(QAccessible::Name);
        (void)iface->role();
        (void)iface->state();
        (void)iface->rect();
    }
    void readTree(QAccessibleInterface *iface)
    {
        if (!iface || !iface->isValid())
            return;
        readOne(iface);
        const int children = iface->childCount();
        for (int i = 0; i < children; ++i)
            readTree(iface->child(i));
    }

    static inline TreeReader *s_reader = nullptr;
    bool _reading = false;
};

using EveryPageReadAloudTest = EveryPageTest;

TEST_F(EveryPageReadAloudTest, EveryPageBuildsWhileTheTreeIsRead)
{
    TreeReader reader;
    visitEveryPage(QStringLiteral("ar"), {});

    // The reader did read: events came and the tree was walked each time.
    EXPECT_GT(reader.events, 100);
    EXPECT_GT(reader.reads, 10 * reader.events);
}

} // namespace
} // namespace tamrik::test
