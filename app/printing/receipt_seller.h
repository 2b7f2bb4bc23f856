#pragma once
// The seller's part of a receipt (addresses, numbers, logo and stamp with its place on A4), the same for a
// sale's first print and for its reprint.
#include "models/company.h"
#include "printing/receipt_data.h"

namespace tamrik {

// Fills the seller's optional fields and the stamp placement from company; names and the tax number are
// the caller's.
void applySeller(ReceiptData &receipt, const Company &company);

} // namespace tamrik
