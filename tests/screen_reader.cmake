# The real program under Qt's AT-SPI bridge with a screen reader's client reading it.
add_test(NAME screen_reader.ReturnPageReadAloudWhileItIsBuilt
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/screen_reader/read_aloud.sh
    ${CMAKE_CURRENT_SOURCE_DIR}/screen_reader/return_page_read_aloud.py
    $<TARGET_FILE:tamrik_pos> $<TARGET_FILE:tamrik_backoffice> ${CMAKE_CURRENT_BINARY_DIR}/screen_reader)
set_tests_properties(screen_reader.ReturnPageReadAloudWhileItIsBuilt PROPERTIES LABELS ui TIMEOUT 240)
