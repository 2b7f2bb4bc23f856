#pragma once
// The three contents of the selling screen's left pane, in the order of their pills.
namespace tamrik {

enum class PosTab { products, customer, invoices };

} // namespace tamrik
