#pragma once
// A till signed in as the demo cashier to the demo back office in a process of its own, whose catalog holds
// the given number of products beside its demo records (options go to the office as they are): the office's
// work never runs on the timed thread.
#include "program_session.h"
#include "till_fixture.h"

namespace tamrik::bench {

struct TillApart {
    explicit TillApart(int products, const QStringList &options = {})
        : office(products, options), till(office.url(), QString())
    {
    }
    DemoBackOffice office;
    Till till;
    bool signedIn = office.started() && signInAsDemoCashier(till);
};

} // namespace tamrik::bench
