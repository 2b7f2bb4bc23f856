#pragma once
// The engine's classes that other modules connect to by member-function pointer. On Windows a module that
// takes such an address without importing the class gets its own call stub, which Qt's connect does not
// recognise as the signal: those classes are imported by address. Elsewhere every symbol is visible.
#if defined(_WIN32)
#if defined(TAMRIK_ENGINE_BUILD)
#define TAMRIK_ENGINE_EXPORT __declspec(dllexport)
#else
#define TAMRIK_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define TAMRIK_ENGINE_EXPORT
#endif
