#pragma once
// What a call on the raw-printing channel "tamrik/printer" asks for, and the answers that the channel
// gives without printing. Its one method "printRaw" takes {"bytes": byte list, "printer": text}.
#include "runner/common/wire_form.h"

#include <string>

namespace tamrik {

inline constexpr char rawPrintChannelName[] = "tamrik/printer";

struct PrintRawRequest {
    enum class Kind { NotImplemented, BadArgs, NoData, Job };

    Kind kind = Kind::NotImplemented;
    wire::Bytes bytes;
    // Empty for the default printer: no "printer", one that is not a text, or "".
    std::u16string printer;
};

PrintRawRequest decodePrintRaw(const wire::Call &call);

// The answer to a request that is not a job, and to bytes that are not a method call at all.
wire::Bytes replyWithoutPrinting(PrintRawRequest::Kind kind);
wire::Bytes badCallReply();
// The answer once the spooler job has ended.
wire::Bytes printOutcomeReply(bool printed);

} // namespace tamrik
