# Cairo comes from the npm package that scripts/setup unpacks into third_party/cairo.
set(TAMRIK_CAIRO_SRC ${CMAKE_SOURCE_DIR}/third_party/cairo CACHE PATH "Unpacked @expo-google-fonts/cairo package")
set(TAMRIK_FONT_DIR ${TAMRIK_DATA_DIR}/assets/fonts)
set(_cairo_faces
  "400Regular/Cairo_400Regular.ttf=Cairo.ttf"
  "500Medium/Cairo_500Medium.ttf=Cairo-Medium.ttf"
  "600SemiBold/Cairo_600SemiBold.ttf=Cairo-SemiBold.ttf"
  "700Bold/Cairo_700Bold.ttf=Cairo-Bold.ttf"
  "800ExtraBold/Cairo_800ExtraBold.ttf=Cairo-ExtraBold.ttf")
set(_font_outputs)
foreach(face IN LISTS _cairo_faces)
  string(REPLACE "=" ";" pair ${face})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${TAMRIK_FONT_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMRIK_FONT_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${TAMRIK_CAIRO_SRC}/${from} ${TAMRIK_FONT_DIR}/${to}
    DEPENDS ${TAMRIK_CAIRO_SRC}/${from}
    COMMENT "Copying ${to}")
  list(APPEND _font_outputs ${TAMRIK_FONT_DIR}/${to})
endforeach()
add_custom_target(fonts ALL DEPENDS ${_font_outputs})
