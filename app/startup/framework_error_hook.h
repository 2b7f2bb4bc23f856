#pragma once
// Errors that Qt reports: the previous handler still prints them, and each also becomes one log line
// "[Qt warning] …", "[Qt critical] …" or "[Qt fatal] …". Installed once per process.
namespace tamrik {

void installFrameworkErrorHook();

} // namespace tamrik
