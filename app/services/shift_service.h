#pragma once
// Cashier shifts at the service: the current one, opening, closing and the shift log. Stateless.
#include "models/pos_shift.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace tamrik {

class ApiClient;

class ShiftService
{
public:
    explicit ShiftService(ApiClient &api) : _api(api) {}

    // None: the cashier has no open shift at the service.
    QCoro::Task<std::optional<PosShift>> current();
    QCoro::Task<PosShift> open(double openingFloat);
    QCoro::Task<PosShift> close(QString id, double countedCash);
    QCoro::Task<QList<PosShift>> list(); // the last 50

private:
    ApiClient &_api;
};

} // namespace tamrik
