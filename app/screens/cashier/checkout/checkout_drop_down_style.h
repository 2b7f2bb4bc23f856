#pragma once
// The look of the checkout's drop-downs. With a style sheet on the box, the menu-like list draws its
// highlighted row with the box's own rule, white, under the palette's white highlighted text: the list is
// a plain list view instead, whose rows take the colours below.
namespace tamrik {

inline constexpr char kDropDownListStyle[] =
    " QComboBox { combobox-popup: 0; }"
    " QComboBox QAbstractItemView { background: white; color: #111827; border: 1px solid #D1D5DB;"
    " selection-background-color: #FFEDD5; selection-color: #111827; outline: none; }";

} // namespace tamrik
