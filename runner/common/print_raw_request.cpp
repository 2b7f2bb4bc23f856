/*
 * Sorts a call on the raw-printing channel into a job or a refusal, and builds the encoded answers
 * for both. Only a Job carries bytes; its answer comes later from printOutcomeReply, while the
 * other kinds are answered at once through replyWithoutPrinting.
 */
#include "runner/common/print_raw_request.h"

#include "runner/common/utf.h"

namespace tamrik {

PrintRawRequest decodePrintRaw(const wire::Call &call)
{
    using Type = wire::Value::Type;
    PrintRawRequest request;
    // The default kind, NotImplemented, is the result for an unknown method.
    if (call.method != "printRaw")
        return request;
    if (call.arguments.type != Type::Map) {
        request.kind = PrintRawRequest::Kind::BadArgs;
        return request;
    }
    // A list of integers is not a byte list: only the codec's byte type counts as bytes.
    const wire::Value *bytes = call.arguments.find("bytes");
    // A missing "bytes", another type and an empty list all end as NoData.
    if (!bytes || bytes->type != Type::Bytes || bytes->bytes.empty()) {
        request.kind = PrintRawRequest::Kind::NoData;
        return request;
    }
    request.kind = PrintRawRequest::Kind::Job;
    // Copied, so the request stays usable after the call is gone.
    request.bytes = bytes->bytes;
    if (const wire::Value *printer = call.arguments.find("printer"); printer && printer->type == Type::String)
        request.printer = utf16FromUtf8Lenient(printer->text);
    return request;
}

wire::Bytes replyWithoutPrinting(PrintRawRequest::Kind kind)
{
    switch (kind) {
    case PrintRawRequest::Kind::BadArgs:
        return wire::encodeError("bad_args", "expected a map");
    case PrintRawRequest::Kind::NoData:
        return wire::encodeError("no_data", "no bytes to print");
    // Job only completes the switch here; callers start a job instead of asking for this reply.
    case PrintRawRequest::Kind::NotImplemented:
    case PrintRawRequest::Kind::Job:
        break;
    }
    return wire::notImplemented();
}

wire::Bytes badCallReply()
{
    return wire::encodeError("bad_call", "malformed method call: expected [method, arguments]");
}

wire::Bytes printOutcomeReply(bool printed)
{
    return printed ? wire::encodeSuccess(wire::Value::boolean(true))
                   : wire::encodeError("print_failed", "spooler write failed");
}

} // namespace tamrik
