#pragma once
// The long-lived objects that start-up builds for the cashier window, in the order it builds them. The UI
// root owns them; they live as long as it does (the whole process in the program). Members are destroyed
// in reverse order, so everything outlives what was built over it.
#include "core/api_client.h"
#include "core/connectivity.h"
#include "core/local_store.h"
#include "core/token_store.h"
#include "customer_display/customer_display_controller.h"
#include "printing/manager_pos_printing.h"
#include "printing/printer_manager.h"
#include "printing/template_cache.h"
#include "services/auth_service.h"
#include "services/catalog_service.h"
#include "services/sales_service.h"
#include "services/shift_service.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"

#include <memory>

namespace tamrik {

class PdfPrinting;
class UrlOpener;

struct AppObjects {
    std::unique_ptr<TokenStore> tokens;
    std::unique_ptr<PrinterManager> printer;
    std::unique_ptr<LocaleController> locale;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<CatalogService> catalog;
    std::unique_ptr<SalesService> sales;
    std::unique_ptr<ShiftService> shifts;
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<Connectivity2> connectivity;
    std::unique_ptr<TemplateCache> templates;
    std::unique_ptr<AuthState> auth;
    std::unique_ptr<CustomerDisplayController> display;
    // The controllers' printing port over the printer manager.
    std::unique_ptr<ManagerPosPrinting> posPrinting;
    // The engine's PDF printing plugin (not owned); none when none is registered.
    PdfPrinting *pdfPrinting = nullptr;
    // The engine's URL opener plugin (not owned); none when none is registered.
    UrlOpener *urlOpener = nullptr;
};

} // namespace tamrik
