#include "startup/signed_in_switch.h"

#include "components/page_stack.h"
#include "core/detached_task.h"
#include "screens/cashier/login_screen.h"
#include "startup/app_objects.h"
#include "state/pos_controller.h"

namespace tamrik {

SignedInSwitch::SignedInSwitch(AppObjects &objects, SellingPage sellingPage, QWidget *parent)
    : QStackedWidget(parent), _objects(objects), _sellingPage(std::move(sellingPage))
{
    setObjectName(QStringLiteral("signedInSwitch"));
    connect(_objects.auth.get(), &ChangeNotifier::changed, this, &SignedInSwitch::_rebuild);
    _rebuild();
}

SignedInSwitch::~SignedInSwitch()
{
    delete _pages; // the pages read the controller: they go first
    if (_controller)
        _controller->dispose();
}

void SignedInSwitch::_signOutPage()
{
    if (_pages) {
        removeWidget(_pages);
        // Later: the sign-out may come from a handler of one of these pages.
        _pages->deleteLater();
        _pages = nullptr;
    }
    if (_controller) {
        _controller->dispose();
        _controller.reset();
    }
    _userId.clear();
}

void SignedInSwitch::_showLogin()
{
    // A form of its own for every sign-out, forced ones too: nothing the last cashier typed stays behind.
    if (!_login) {
        _login = new LoginScreen(*_objects.auth, *_objects.locale, this);
        addWidget(_login);
    }
    setCurrentWidget(_login);
}

void SignedInSwitch::_dropLogin()
{
    if (!_login)
        return;
    removeWidget(_login);
    // Later: its sign-in is what brought the switch here, and it is still returning.
    _login->deleteLater();
    _login = nullptr;
}

void SignedInSwitch::_rebuild()
{
    const AuthState &auth = *_objects.auth;
    if (!auth.isLoggedIn() || !auth.user()) {
        _signOutPage();
        _showLogin();
        return;
    }
    const QString userId = auth.user()->id;
    _objects.store->setScope(userId);
    if (_controller && userId == _userId)
        return;

    _signOutPage();
    _userId = userId;
    _controller = PosController::create({.catalog = _objects.catalog.get(),
                                         .connectivity = _objects.connectivity.get(),
                                         .printer = _objects.posPrinting.get(),
                                         .sales = _objects.sales.get(),
                                         .shifts = _objects.shifts.get(),
                                         .store = _objects.store.get()});
    startDetached(_controller->init());
    const PosScope scope{.controller = _controller.get(),
                         .auth = _objects.auth.get(),
                         .display = _objects.display.get(),
                         .locale = _objects.locale.get(),
                         .printers = _objects.printer.get(),
                         .pdfPrinting = _objects.pdfPrinting,
                         .urlOpener = _objects.urlOpener};
    _pages = new PageStack(_sellingPage(scope), this);
    addWidget(_pages);
    setCurrentWidget(_pages);
    _dropLogin();
}

} // namespace tamrik
