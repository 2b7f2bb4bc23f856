#pragma once
// The command-line arguments after the program name, as the application's entry receives them.
#include <QStringList>

namespace tamrik {

// Copied before QApplication removes the Qt options it knows. Each argument is decoded strictly as UTF-8;
// one that is not valid UTF-8 becomes "" so that every argument keeps its position.
QStringList entryArgumentsFrom(int argc, const char *const *argv);

} // namespace tamrik
