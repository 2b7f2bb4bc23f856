# Windows: no Qt Pdf; the shell's print handler prints the document.
add_library(plugin_${name} SHARED
  ${dir}/print_support_pdf_printing.cpp ${dir}/print_support_pdf_printing.h ${dir}/platform_pdf_printing.h
  ${dir}/windows/shell_pdf_printing.cpp ${dir}/windows/shell_pdf_printing.h)
target_include_directories(plugin_${name} PRIVATE ${dir})
target_link_libraries(plugin_${name} PUBLIC engine Qt6::PrintSupport PRIVATE shell32 shlwapi)
target_compile_definitions(plugin_${name} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
