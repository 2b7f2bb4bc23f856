#pragma once
// Small solid-colour PNG pictures for the product image routes (the back office links no Qt Gui).
#include <QByteArray>

namespace tamrik {

QByteArray solidPng(int width, int height, quint8 red, quint8 green, quint8 blue);

} // namespace tamrik
