#pragma once
// The demo cashier that the back office's seed holds (role "cashier"): whom the demo, the tests and the
// benchmarks sign in as, also from builds that have no back office of their own.
#include <QLatin1StringView>

namespace tamrik {

inline constexpr QLatin1StringView kDemoCashierIdentifier{"cashier@tamrik.test"};
inline constexpr QLatin1StringView kDemoCashierPassword{"cashier123"};

} // namespace tamrik
