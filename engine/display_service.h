#pragma once
// Display enumeration: every connected display and which one is primary. Positions and sizes are in
// logical pixels; scaleFactor turns them into physical ones.
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tamrik {

class DisplayServiceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct DisplayInfo {
    QString id; // stable while the display stays connected; unique in one listing
    QString name;
    QSize size;
    std::optional<QPoint> visiblePosition; // the area not taken by panels and task bars
    std::optional<QSize> visibleSize;
    std::optional<double> scaleFactor;
    bool primary = false;
};

class TAMRIK_ENGINE_EXPORT DisplayService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Throw DisplayServiceError when the displays cannot be listed.
    virtual QCoro::Task<QList<DisplayInfo>> displays() = 0;
    virtual QCoro::Task<DisplayInfo> primaryDisplay() = 0;
};

} // namespace tamrik
