#pragma once
// A URL opener for tests: records every address (as its encoded bytes) with the mode asked for, and
// answers each call with the next scripted outcome (true once the script has run out).
#include "engine/url_opener.h"

#include <QList>
#include <QUrl>

#include <stdexcept>

namespace tamrik::test {

class FakeUrlOpener : public UrlOpener
{
public:
    enum class Outcome { Opened, Refused, Throws };
    struct Call {
        QByteArray url;
        LaunchMode mode;
    };

    QList<Outcome> script;
    QList<Call> calls;

    QCoro::Task<bool> openUrl(QUrl url, LaunchMode mode) override
    {
        calls.append({url.toEncoded(), mode});
        const Outcome outcome = script.isEmpty() ? Outcome::Opened : script.takeFirst();
        if (outcome == Outcome::Throws)
            throw std::runtime_error("no handler for the link");
        co_return outcome == Outcome::Opened;
    }
};

} // namespace tamrik::test
