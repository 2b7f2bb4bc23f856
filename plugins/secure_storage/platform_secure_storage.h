#pragma once
// The secure store of the platform the program is built for: the libsodium file here, DPAPI on Windows.
#include "engine/secure_storage.h"

#include <memory>

namespace tamrik {

std::unique_ptr<SecureStorage> makePlatformSecureStorage();

} // namespace tamrik
