#pragma once
// The look of the checkout's typed fields and their captions: white fields on the grey page, greyed only
// while disabled, so a field that takes typing never looks as if it took none.
namespace tamrik {

inline constexpr char kCheckoutFieldStyle[] =
    "QLineEdit { background: white; color: #1F2430; border: 1px solid #D1D5DB; border-radius: 10px;"
    " padding: 8px 10px; font-size: 15px; }"
    " QLineEdit:focus { border: 2px solid #F97316; }"
    " QLineEdit:disabled { background: #F3F4F6; color: #9CA3AF; border-color: #E5E7EB; }";

inline constexpr char kCheckoutCaptionStyle[] =
    "QLabel { color: #374151; font-size: 13px; } QLabel:disabled { color: #9CA3AF; }";

} // namespace tamrik
