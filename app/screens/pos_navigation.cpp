/*
 * Sends each open request either to the page stack of the host widget or to a task started
 * detached. The targets are settled at compile time: a probe for each screen's header sets a
 * macro, and a function whose macro is unset only writes a log line. Callers can therefore use the
 * same functions in a build that lacks some screens.
 */
#include "screens/pos_navigation.h"

#include "components/page_stack.h"
#include "core/detached_task.h"
#include "engine/log.h"

#if __has_include("screens/checkout_page.h")
#include "screens/checkout_page.h"
#define TAMRIK_HAS_CHECKOUT 1
#endif
#if __has_include("screens/shift_dialogs.h")
#include "screens/shift_dialogs.h"
#define TAMRIK_HAS_SHIFT_DIALOGS 1
#endif
#if __has_include("screens/home_screen.h")
#include "screens/home_screen.h"
#define TAMRIK_HAS_HOME 1
#endif
#if __has_include("screens/module_pending_screen.h")
#include "screens/module_pending_screen.h"
#define TAMRIK_HAS_PENDING 1
#endif
#if __has_include("screens/update_prompt.h")
#include "screens/update_prompt.h"
#define TAMRIK_HAS_UPDATE_PROMPT 1
#endif

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[pos]");

// Takes over a page made without a parent: the stack receives it, or it is deleted here when the
// host has no stack, so the caller must not touch it afterwards.
void push(QWidget *host, QWidget *page)
{
    if (PageStack *stack = PageStack::of(host)) {
        stack->push(page);
        return;
    }
    logLine(QStringLiteral("[pos] no page stack to open a page on"));
    delete page;
}

// Unused when all the probed headers are present, hence the attribute.
[[maybe_unused]] void missing(const char *what)
{
    logLine(QStringLiteral("[pos] not in this build: ") + QLatin1String(what));
}

} // namespace

void openCheckout([[maybe_unused]] QWidget *host, [[maybe_unused]] PosScope scope, [[maybe_unused]] CartState &cart)
{
#ifdef TAMRIK_HAS_CHECKOUT
    // Returns while the dialog's task may still be running, so the caller learns nothing here
    // about how the checkout ended.
    startDetached(showCheckoutDialog(host, scope, cart), kArea);
#else
    missing("checkout");
#endif
}

void openOpenShiftDialog([[maybe_unused]] QWidget *host, [[maybe_unused]] PosScope scope)
{
#ifdef TAMRIK_HAS_SHIFT_DIALOGS
    startDetached(showOpenShiftDialog(host, scope), kArea);
#else
    missing("open shift");
#endif
}

void openCloseShiftDialog([[maybe_unused]] QWidget *host, [[maybe_unused]] PosScope scope)
{
#ifdef TAMRIK_HAS_SHIFT_DIALOGS
    startDetached(showCloseShiftDialog(host, scope), kArea);
#else
    missing("close shift");
#endif
}

void openHome([[maybe_unused]] QWidget *host, [[maybe_unused]] PosScope scope)
{
#ifdef TAMRIK_HAS_HOME
    push(host, new HomeScreen(scope));
#else
    missing("menu");
#endif
}

void openPendingPage([[maybe_unused]] QWidget *host, [[maybe_unused]] const QString &title,
                     [[maybe_unused]] AppIcon icon, [[maybe_unused]] QColor accent)
{
#ifdef TAMRIK_HAS_PENDING
    push(host, new ModulePendingScreen(title, icon, accent));
#else
    missing("module page");
#endif
}

void startUpdatePrompt([[maybe_unused]] QWidget *host)
{
#ifdef TAMRIK_HAS_UPDATE_PROMPT
    // Reported under the general prefix, not under kArea as the dialogs above are.
    startDetached(checkAndPromptUpdate(host), kUncaughtPrefix);
#else
    missing("update prompt");
#endif
}

} // namespace tamrik
