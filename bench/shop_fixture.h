#pragma once
// A till over the test back office in the same process, on loopback, with a catalog of the asked size.
#include "backoffice/test_back_office.h"
#include "till_fixture.h"

namespace tamrik::bench {

// The back office that a shop's till talks to, started before the till is made.
struct InProcessBackOffice {
    explicit InProcessBackOffice(int products)
    {
        office.addBulkProducts(products);
        office.setAuthRequired(false);
        office.start();
    }
    TestBackOffice office{TestBackOffice::Seed::Demo};
};

// The till goes before its back office: its detached work may still be talking to it.
struct Shop : InProcessBackOffice, Till {
    explicit Shop(int products, PosPrinting *printing = nullptr)
        : InProcessBackOffice(products), Till(office.baseUrl(), QString(), printing)
    {
    }
};

} // namespace tamrik::bench
