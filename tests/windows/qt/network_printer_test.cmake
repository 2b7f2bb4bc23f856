# The network printer's Windows branch against stalling loopback printers; run under wine. The backend and
# what it draws with are compiled in, as the application library exports only its entry.
add_executable(qt_network_printer_test ${TAMRIK_ROOT}/tests/windows/qt/network_printer_test.cpp
  ${TAMRIK_ROOT}/tests/support/async.cpp)
foreach(source core/bidi_text core/money core/preferences core/raster_image core/screen_text
    l10n/app_localizations printing/delivery_watch printing/dot_packing printing/network_printer
    printing/printer_settings printing/receipt_data printing/receipt_format printing/receipt_raster
    printing/receipt_text_limit)
  target_sources(qt_network_printer_test PRIVATE ${TAMRIK_ROOT}/app/${source}.cpp)
endforeach()
target_include_directories(qt_network_printer_test PRIVATE ${TAMRIK_ROOT}/app ${TAMRIK_ROOT}/tests
  ${TAMRIK_ROOT}/tests/printing)
target_link_libraries(qt_network_printer_test PRIVATE engine Qt6::Gui Qt6::Network PkgConfig::QRCODEGEN)
