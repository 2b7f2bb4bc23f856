#pragma once
// The display-enumeration plugin over QGuiApplication's screens.
#include "engine/display_service.h"

namespace tamrik {

class ScreenDisplayService : public DisplayService
{
    Q_OBJECT
public:
    using DisplayService::DisplayService;

    QCoro::Task<QList<DisplayInfo>> displays() override;
    QCoro::Task<DisplayInfo> primaryDisplay() override;

    // The listing now; ids are screen names, "display" for a nameless one, made unique
    // with "#<n>" when two screens share one.
    static QList<DisplayInfo> currentDisplays();
};

} // namespace tamrik
