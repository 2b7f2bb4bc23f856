/*
 * Sends a buffer to a printer as one raw document, and looks up the default printer's name. Each
 * failed stage undoes just the stages that succeeded before it, in reverse order, so the handle is
 * closed on every path once it is open.
 */
#include "runner/common/spooler.h"

#include <limits>

namespace tamrik {

bool spoolRawJob(const SpoolerFunctions &spooler, std::u16string_view printer, const std::vector<std::uint8_t> &bytes)
{
    // The spooler takes the count as 32 bits; a larger buffer cannot go in one write.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    SpoolerFunctions::Handle handle = nullptr;
    if (!spooler.openPrinter(printer, &handle) || !handle)
        return false;
    if (!spooler.startDoc(handle, rawJobDocumentName, rawJobDataType)) {
        spooler.closePrinter(handle);
        return false;
    }
    if (!spooler.startPage(handle)) {
        spooler.endDoc(handle);
        spooler.closePrinter(handle);
        return false;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t written = 0;
    // A write that reports success but takes fewer bytes still counts as failed.
    const bool printed = spooler.write(handle, bytes.data(), size, &written) && written == size;
    spooler.endPage(handle);
    spooler.endDoc(handle);
    spooler.closePrinter(handle);
    return printed;
}

std::u16string defaultPrinterName(const SpoolerFunctions &spooler)
{
    std::uint32_t size = 0;
    // The result is ignored: this call is made for the size alone, and 0 means no name.
    spooler.getDefaultPrinter(nullptr, &size);
    if (size == 0)
        return {};
    std::u16string name(size, u'\0');
    if (!spooler.getDefaultPrinter(name.data(), &size))
        return {};
    // Drops the terminating NUL: "ABC" is reported as size 4 and ends with length 3.
    name.resize(name.find(u'\0') == std::u16string::npos ? name.size() : name.find(u'\0'));
    return name;
}

} // namespace tamrik
