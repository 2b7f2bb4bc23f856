#pragma once
// What a reader of a paged list hears after each page: how many items were read so far and, when the
// answers tell, of how many.
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tamrik {

using PageProgress = std::function<void(qsizetype read, std::optional<qsizetype> total)>;

} // namespace tamrik
