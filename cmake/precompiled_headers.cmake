# Precompiled headers: the standard library, Qt and QCoro headers that most files include are parsed once a
# tree rather than once a file. The program's targets share one; the tests' programs share test_support's,
# which adds GoogleTest and Qt Test. A precompiled header is seen by every file, so a file that lacks an
# include it needs compiles beside it: a tree configured with TAMRIK_PCH=OFF compiles every file on its own
# includes, as CI's Debug tree does (.ci/run).
option(TAMRIK_PCH "Precompile the common standard library and Qt headers" ON)

set(TAMRIK_PCH_PROGRAM_HEADERS
  <algorithm> <chrono> <cmath> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QApplication> <QByteArray> <QColor> <QDateTime> <QDialog> <QDir> <QEvent> <QFile> <QFrame> <QHBoxLayout>
  <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QLabel> <QLineEdit> <QList> <QObject> <QPainter>
  <QPointer> <QPushButton> <QScrollArea> <QString> <QStringList> <QTimer> <QToolButton> <QVBoxLayout>
  <QWidget> <QCoroTask>)
set(TAMRIK_PCH_TEST_HEADERS ${TAMRIK_PCH_PROGRAM_HEADERS}
  <gtest/gtest.h> <QCoroSignal> <QSignalSpy> <QTemporaryDir> <QTest>)

# GCC refuses a precompiled header made with a macro that the file lacks, so the program's is made by a
# target of its own that carries only Qt's macros, which every target reusing it has as well.
if(TAMRIK_PCH)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/program_pch.cpp CONTENT "")
  add_library(program_pch OBJECT ${CMAKE_BINARY_DIR}/program_pch.cpp)
  set_target_properties(program_pch PROPERTIES AUTOMOC OFF)
  target_link_libraries(program_pch PRIVATE Qt6::Widgets Qt6::Network QCoro6::Coro)
  target_precompile_headers(program_pch PRIVATE ${TAMRIK_PCH_PROGRAM_HEADERS})
endif()

# tamrik_pch(<target>) reuses the program's precompiled header, tamrik_pch(<target> FROM <owner>) another
# target's, and tamrik_pch(<target> TEST) makes the tests' one.
function(tamrik_pch target)
  if(NOT TAMRIK_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "TEST")
    target_precompile_headers(${target} PRIVATE ${TAMRIK_PCH_TEST_HEADERS})
  elseif(ARGV1 STREQUAL "FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} REUSE_FROM program_pch)
  endif()
endfunction()
