#pragma once
// The text a cashier reads for a failure: toasts and the error lines of forms and dialogs show the
// failure's text form without its first "Exception: ", wherever that stands. Load errors of lists show
// exceptionText() in full.
#include <QString>

#include <exception>

namespace tamrik {

QString withoutExceptionPrefix(QString text);
// withoutExceptionPrefix(exceptionText(error)).
QString failureText(const std::exception_ptr &error);

} // namespace tamrik
