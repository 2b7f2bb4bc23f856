# The real browser runs without a network: fixture invoices name no remote address, and none is reached.
# Sets _offline_chromium to the wrapper's path, for the test programs that drive the real Chromium.
set(_offline_chromium ${CMAKE_CURRENT_BINARY_DIR}/chromium-offline)
file(WRITE ${_offline_chromium} "#!/bin/sh\nexec unshare -n /usr/bin/chromium \"$@\"\n")
file(CHMOD ${_offline_chromium} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
