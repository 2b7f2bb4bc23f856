#pragma once
// A 2xx answer whose body opens as JSON and does not parse: it broke off on the way (Qt reports no error for
// a chunked answer closed before its last chunk, nor for a gzip stream cut short). It is a NetworkException,
// taken as a dropped connection is; the checkout alone tells it apart, as the service may hold that sale.
#include "core/network_exception.h"

namespace tamrik {

class AnswerCutShort : public NetworkException
{
};

} // namespace tamrik
