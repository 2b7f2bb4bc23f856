#pragma once
// The application library's entry: the error hooks, the customer-display branch, the preload under one
// deadline, the object graph of the cashier window and its UI root, or the fixed error root when any of it
// fails. Called by the exported C entry in main.cpp, once per window.
#include <QCoroTask>

#include <chrono>

namespace tamrik {

class Engine;

inline constexpr std::chrono::milliseconds kStartupDeadline{12000};

struct StartupOptions {
    std::chrono::milliseconds deadline = kStartupDeadline;
};

QCoro::Task<void> main(Engine &engine, StartupOptions options = {});

} // namespace tamrik
