#pragma once
// What every page of a signed-in cashier finds above it: that cashier's controller and sign-in state, and
// the process-wide display controller, language and printers, and the engine's platform services the pages
// use. The UI root fills it once per sign-in and hands it down by constructor; pages pushed from a page get
// the same scope.
namespace tamrik {

class AuthState;
class CustomerDisplayController;
class LocaleController;
class PdfPrinting;
class PosController;
class PrinterManager;
class UrlOpener;

struct PosScope {
    PosController *controller = nullptr;
    AuthState *auth = nullptr;
    CustomerDisplayController *display = nullptr;
    LocaleController *locale = nullptr;
    PrinterManager *printers = nullptr; // none while start-up has not made one (tests)
    PdfPrinting *pdfPrinting = nullptr; // the engine's plugin; none when none is registered
    UrlOpener *urlOpener = nullptr;     // the engine's plugin; none when none is registered
};

} // namespace tamrik
