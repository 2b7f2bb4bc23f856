#pragma once
// The PDF printing of the platform the program is built for: pages rendered by Qt Pdf here, the shell's
// "printto" handler on Windows.
#include "engine/pdf_printing.h"

#include <memory>

namespace tamrik {

std::unique_ptr<PdfPrinting> makePlatformPdfPrinting();

} // namespace tamrik
