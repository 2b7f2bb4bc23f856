#pragma once
// The interface's line icons, drawn in code so that they carry any colour and need no icon theme.
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tamrik {

enum class AppIcon {
    Error,
    Check,
    Globe,
    Person,
    Lock,
    LockOpen,
    Eye,
    EyeOff,
    Translate,
    PointOfSale,
    PlusCircle,
    Plus,
    Grid,
    Receipt,
    History,
    Printer,
    Monitor,
    Power,
    CloudSync,
    CloudOff,
    Report,
    Search,
    Close,
    Box,
    Hash,
    Tag,
    Percent,
    Delete,
    Refresh,
    Store,
    Calendar,
    Clipboard,
    Undo,
    Cart,
    Truck,
    Chart,
    People,
    Settings,
    Calculator,
    Briefcase,
    Factory,
    Download,
    Clock,
    Info,
    Restaurant,
    PersonAdd,
    Edit,
    Checklist,      // ticks on the right, lines to their left: a right-to-left checklist
    CalendarEvent,  // a calendar with one marked day
    MembershipCard, // a card with a ribbon
    PersonSearch,   // a person beside a magnifying glass
    Phone,
    Mail,
    StickyNote,
    Circle,     // an empty ring
    ArrowLeft,  // a shaft with its head on the left
    ArrowRight, // the same, pointing right
};

// A square picture of the icon, size logical pixels wide, for the screen's device pixel ratio.
QPixmap appIconPixmap(AppIcon icon, const QColor &color, int size, qreal devicePixelRatio = 2.0);
QIcon appIcon(AppIcon icon, const QColor &color, int size = 24);

} // namespace tamrik
