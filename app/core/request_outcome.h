#pragma once
// What an awaited request gave a page: its answer, or the text of the error it failed with. Pages that
// load a list await this instead of each catching the request's failure itself.
#include "core/detached_task.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace tamrik {

template <typename T> struct RequestOutcome {
    std::optional<T> answer;
    std::optional<QString> error;
};

template <typename T> QCoro::Task<RequestOutcome<T>> outcomeOf(QCoro::Task<T> request)
{
    RequestOutcome<T> outcome;
    try {
        outcome.answer = co_await std::move(request);
    } catch (...) {
        outcome.error = exceptionText(std::current_exception());
    }
    co_return outcome;
}

} // namespace tamrik
