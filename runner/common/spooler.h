#pragma once
// One RAW job on the Windows print spooler, written over a table of the spooler's functions so that the
// order of the calls can be checked anywhere. runner/windows fills the table with the real spooler.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

struct SpoolerFunctions {
    using Handle = void *;
    // An empty name opens the default printer.
    std::function<bool(std::u16string_view name, Handle *printer)> openPrinter;
    // Level-1 document information: the document name and the data type, no output file.
    std::function<bool(Handle printer, std::u16string_view document, std::u16string_view dataType)> startDoc;
    std::function<bool(Handle printer)> startPage;
    std::function<bool(Handle printer, const std::uint8_t *data, std::uint32_t size, std::uint32_t *written)> write;
    std::function<bool(Handle printer)> endPage;
    std::function<bool(Handle printer)> endDoc;
    std::function<bool(Handle printer)> closePrinter;
    // The spooler's default-printer query: with no buffer it sets size to the characters needed, the
    // terminating NUL included.
    std::function<bool(char16_t *buffer, std::uint32_t *size)> getDefaultPrinter;
};

inline constexpr char16_t rawJobDocumentName[] = u"Tamrik Receipt";
inline constexpr char16_t rawJobDataType[] = u"RAW";

// One document of one page and one write of the whole buffer; true only when every byte was written.
// Ending the page and the document and closing the printer do not change the outcome. Nothing is retried.
bool spoolRawJob(const SpoolerFunctions &spooler, std::u16string_view printer, const std::vector<std::uint8_t> &bytes);

// Empty when there is no default printer or it cannot be read.
std::u16string defaultPrinterName(const SpoolerFunctions &spooler);

} // namespace tamrik
