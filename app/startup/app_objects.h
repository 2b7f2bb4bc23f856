#pragma once
// The long-lived objects that start-up builds for the cashier window. The UI root owns them; they live as
// long as it does (the whole process in the program).
#include "core/connectivity.h"
#include "core/local_store.h"
#include "customer_display/customer_display_controller.h"
#include "state/locale_controller.h"

#include <memory>

namespace tamrik {

struct AppObjects {
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<Connectivity2> connectivity;
    std::unique_ptr<LocaleController> locale;
    std::unique_ptr<CustomerDisplayController> display;
};

} // namespace tamrik
