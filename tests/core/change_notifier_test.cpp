/*
 * Shows through a small subclass that each notifyListeners() call emits changed once, and that
 * after dispose() further calls emit nothing.
 */
#include "core/change_notifier.h"

#include <gtest/gtest.h>

using namespace tamrik;

namespace {
class Counter : public ChangeNotifier
{
public:
    void bump() { notifyListeners(); }
};
} // namespace

TEST(ChangeNotifier, NotifiesUntilDisposedThenStaysSilent)
{
    Counter c;
    int seen = 0;
    QObject::connect(&c, &ChangeNotifier::changed, [&] { ++seen; });
    c.bump();
    c.bump();
    EXPECT_EQ(seen, 2);
    c.dispose();
    EXPECT_TRUE(c.isDisposed());
    c.bump();
    EXPECT_EQ(seen, 2);
}
