#include "raw_print_channel.h"

#include "runner/common/print_outcome.h"
#include "runner/common/print_raw_request.h"

#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace tamrik {
namespace {

// Owned by its worker from the start of the thread to its end.
struct PrintJob {
    HWND window;
    std::u16string printer;
    wire::Bytes bytes;
    EngineHost::Reply reply;
};

void runJob(std::unique_ptr<PrintJob> job, const SpoolerFunctions &spooler)
{
    const bool printed = spoolRawJob(spooler, job->printer, job->bytes);
    // Posted, the reply belongs to the window thread. When the post fails the window is gone, and with it
    // the engine the reply belongs to: the reply is then neither answered nor destroyed here, off the window
    // thread, where destroying it could reach into that engine; it is left behind on purpose.
    auto *reply = new EngineHost::Reply(std::move(job->reply));
    PostMessageW(job->window, printOutcomeMessage, printed ? 1 : 0, reinterpret_cast<LPARAM>(reply));
}

} // namespace

RawPrintChannel::WorkerStarter RawPrintChannel::detachedThreads()
{
    return [](std::function<void()> work) {
        try {
            std::thread(std::move(work)).detach();
            return true;
        } catch (const std::system_error &) {
            return false;
        }
    };
}

RawPrintChannel::RawPrintChannel(EngineHost &host, HWND window, SpoolerFunctions spooler, WorkerStarter startWorker)
    : _host(host), _window(window), _spooler(std::move(spooler)), _startWorker(std::move(startWorker))
{
    _host.setMessageHandler(rawPrintChannelName, [this](const wire::Bytes &message, EngineHost::Reply reply) {
        handleCall(message, std::move(reply));
    });
}

RawPrintChannel::~RawPrintChannel()
{
    _host.setMessageHandler(rawPrintChannelName, {});
}

void RawPrintChannel::handleCall(const wire::Bytes &message, EngineHost::Reply reply)
{
    const std::optional<wire::Call> call = wire::decodeCall(message);
    if (!call) {
        reply(badCallReply());
        return;
    }
    PrintRawRequest request = decodePrintRaw(*call);
    if (request.kind != PrintRawRequest::Kind::Job) {
        reply(replyWithoutPrinting(request.kind));
        return;
    }
    // The default printer is looked up here, on the window thread, and only when no name was given.
    std::u16string printer = request.printer.empty() ? defaultPrinterName(_spooler) : std::move(request.printer);
    auto job = std::make_shared<std::unique_ptr<PrintJob>>(
        std::make_unique<PrintJob>(PrintJob{_window, std::move(printer), std::move(request.bytes), std::move(reply)}));
    // The job stays with the handler until a worker has really started, so that a call whose thread could
    // not be made still gets its one answer.
    const bool started = _startWorker([job, spooler = _spooler] { runJob(std::move(*job), spooler); });
    if (!started && *job)
        (*job)->reply(printOutcomeReply(false));
}

void RawPrintChannel::answerOutcome(WPARAM wparam, LPARAM lparam, bool destroyed, bool hasController)
{
    std::unique_ptr<EngineHost::Reply> reply(reinterpret_cast<EngineHost::Reply *>(lparam));
    switch (printOutcomeAction(reply != nullptr, destroyed, hasController, wparam)) {
    case PrintOutcomeAction::ReplySuccess:
        (*reply)(printOutcomeReply(true));
        break;
    case PrintOutcomeAction::ReplyFailed:
        (*reply)(printOutcomeReply(false));
        break;
    case PrintOutcomeAction::Ignore:
    case PrintOutcomeAction::ReleaseWithoutReply:
        break;
    }
}

} // namespace tamrik
