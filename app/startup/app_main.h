#pragma once
// The application library's entry: the error hooks, the customer-display branch, the preload under one
// deadline, the object graph of the cashier window and its UI root, or the fixed error root when any of it
// fails. Called by the exported C entry in main.cpp, once per window.
#include "startup/signed_in_switch.h"

#include <QCoroTask>

#include <chrono>

namespace tamrik {

class Engine;

inline constexpr std::chrono::milliseconds kStartupDeadline{12000};

struct StartupOptions {
    std::chrono::milliseconds deadline = kStartupDeadline;
    // The signed-in cashier's first page; the selling screen when empty.
    SignedInSwitch::SellingPage sellingPage;
};

QCoro::Task<void> main(Engine &engine, StartupOptions options = {});

} // namespace tamrik
