#pragma once
// Keeps the cases of a test program apart: what a case changes of the process (the language and direction of
// the texts, the application's style, palette and font, the default locale, the program's environment, the
// process-wide preferences, toast timings, top-level windows) is put back as it was before the next case
// starts, and each case that left something is named on stderr. Installed by the test main.
#include <gtest/gtest.h>

#include <memory>

namespace tamrik::test {

class ProcessStateGuard : public ::testing::EmptyTestEventListener
{
public:
    ProcessStateGuard();
    ~ProcessStateGuard() override;

    void OnTestStart(const ::testing::TestInfo &test) override;
    void OnTestEnd(const ::testing::TestInfo &test) override;

    struct Snapshot;

private:
    std::unique_ptr<Snapshot> _before;
};

} // namespace tamrik::test
