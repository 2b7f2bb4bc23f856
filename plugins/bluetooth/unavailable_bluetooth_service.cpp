#include "unavailable_bluetooth_service.h"
