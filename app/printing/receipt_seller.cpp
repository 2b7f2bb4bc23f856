/*
 * Copies the seller's details, images and stamp placement from a company into a receipt,
 * overwriting what those fields held and leaving the others alone.
 */
#include "printing/receipt_seller.h"

namespace tamrik {

void applySeller(ReceiptData &receipt, const Company &company)
{
    receipt.address = company.address;
    receipt.phone = company.phone;
    receipt.crNumber = company.crNumber;
    receipt.nameEn = company.nameEn;
    receipt.addressEn = company.addressEn;
    receipt.logo = company.logoImage;
    receipt.stamp = company.stampImage;
    // Read once, so position and scale come from the same placement.
    const StampPlacement placement = company.stampPosA4();
    receipt.stampX = placement.x;
    receipt.stampY = placement.y;
    receipt.stampScale = placement.scale;
}

} // namespace tamrik
