/*
 * Sends a sample receipt to the Bluetooth, BLE and terminal backends on a desktop build, where
 * each must answer false instead of hanging or throwing. It then checks that discovery finds
 * nothing and that the shared send chains are idle.
 */
#include "printing/ble_thermal_printer.h"
#include "printing/bluetooth_printer.h"
#include "printing/terminal_inner_printer.h"

#include "cairo_fonts.h"
#include "sample_receipts.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::await;

TEST(OtherBackendsTest, DesktopHasNoBluetoothOrTerminalPrinter)
{
    ASSERT_TRUE(test::registerCairoFonts());
    const ReceiptData r = test::sampleReceipt();
    // The printer is a temporary that lives until the end of the full expression, so it outlasts
    // the await running its coroutine.
    EXPECT_FALSE(await(BluetoothPrinter(QStringLiteral("AA:BB"), PaperWidth::mm58).printReceipt(r, true)));
    EXPECT_FALSE(
        await(BleThermalPrinter(QStringLiteral("id"), QStringLiteral("s"), QStringLiteral("c"), PaperWidth::mm80)
                  .printReceipt(r, false)));
    EXPECT_FALSE(await(TerminalInnerPrinter(PaperWidth::mm80).printReceipt(r, false)));
    // The class-wide send chains went on after each send.
    EXPECT_FALSE(BluetoothPrinter::_txChain().busy());
    EXPECT_FALSE(BleThermalPrinter::_txChain().busy());

    EXPECT_FALSE(await(BleThermalPrinter::enabled()));
    EXPECT_TRUE(await(BleThermalPrinter::scan()).isEmpty());
    EXPECT_EQ(BleThermalPrinter::scansStarted(), 0);
    EXPECT_TRUE(await(BluetoothPrinter::pairedDevices()).isEmpty());
    EXPECT_FALSE(await(TerminalInnerPrinter::isAvailable()));
}
