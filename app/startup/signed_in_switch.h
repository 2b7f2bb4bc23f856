#pragma once
// The part of the UI root that follows the sign-in: the login screen while nobody is signed in, else the
// selling screen (with the pages opened from it) over a controller made for that cashier. The same user
// keeps the controller across notifications; every new sign-in gets a new one, and signing out disposes it.
#include "components/page_stack.h"
#include "screens/cashier/pos_scope.h"

#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <memory>

namespace tamrik {

struct AppObjects;
class LoginScreen;
class PosController;

class SignedInSwitch : public QStackedWidget
{
    Q_OBJECT
public:
    // Makes the bottom page of a signed-in cashier: the selling screen in the program.
    using SellingPage = std::function<QWidget *(PosScope)>;

    SignedInSwitch(AppObjects &objects, SellingPage sellingPage, QWidget *parent = nullptr);
    ~SignedInSwitch() override;

    PosController *controller() const { return _controller.get(); }
    PageStack *signedInPages() const { return _pages; }
    // None while a cashier is signed in.
    LoginScreen *loginScreen() const { return _login; }

private:
    void _rebuild();
    void _signOutPage();
    void _showLogin();
    void _dropLogin();

    AppObjects &_objects;
    SellingPage _sellingPage;
    LoginScreen *_login = nullptr;
    QPointer<PageStack> _pages;
    std::shared_ptr<PosController> _controller;
    QString _userId;
};

} // namespace tamrik
