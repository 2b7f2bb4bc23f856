// The spooler job's calls, recorded through a fake table of the spooler's functions.
#include "runner/common/spooler.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// Records every call; each function fails when its name is in failing.
struct FakeSpooler {
    // Names in call order. The default-printer query is noted as "size" when it comes without a
    // buffer and as "query" when it has one.
    std::vector<std::string> calls;
    std::vector<std::string> failing;
    std::u16string openedName;
    std::u16string document, dataType;
    std::vector<std::uint8_t> written;
    // Opening reports success but hands out a null handle.
    bool nullHandle = false;
    // How many bytes fewer than asked the write reports, while still returning true.
    std::uint32_t shortBy = 0;
    std::u16string defaultName = u"Receipts";
    bool secondQueryFails = false;

    bool call(const std::string &name)
    {
        // Noted before the result is decided, so a failing call shows in the list too.
        calls.push_back(name);
        return std::find(failing.begin(), failing.end(), name) == failing.end();
    }

    // The functions capture this fake by address, so it must stay alive while the table is used.
    SpoolerFunctions functions()
    {
        // Its address serves as the printer handle. Being static, it remains valid after this
        // method returns and needs no capture in the lambdas.
        static int printer;
        SpoolerFunctions f;
        f.openPrinter = [this](std::u16string_view name, SpoolerFunctions::Handle *handle) {
            openedName = name;
            *handle = nullHandle ? nullptr : &printer;
            return call("open");
        };
        f.startDoc = [this](SpoolerFunctions::Handle h, std::u16string_view doc, std::u16string_view type) {
            EXPECT_EQ(h, &printer);
            document = doc;
            dataType = type;
            return call("startDoc");
        };
        f.startPage = [this](SpoolerFunctions::Handle) { return call("startPage"); };
        f.write = [this](SpoolerFunctions::Handle, const std::uint8_t *data, std::uint32_t size, std::uint32_t *n) {
            // Appended rather than assigned, so data sent in pieces would still add up; the number
            // of writes has to be checked separately.
            written.insert(written.end(), data, data + size);
            *n = size - shortBy;
            return call("write");
        };
        f.endPage = [this](SpoolerFunctions::Handle) { return call("endPage"); };
        f.endDoc = [this](SpoolerFunctions::Handle) { return call("endDoc"); };
        f.closePrinter = [this](SpoolerFunctions::Handle) { return call("close"); };
        f.getDefaultPrinter = [this](char16_t *buffer, std::uint32_t *size) {
            calls.push_back(buffer ? "query" : "size");
            // The size counts the closing null: "Receipts" has 8 characters and needs 9. A missing
            // or too small buffer gets that number and false, and no default printer gives 0 and
            // false.
            const auto needed = std::uint32_t(defaultName.size() + 1);
            if (defaultName.empty() || !buffer || *size < needed) {
                *size = defaultName.empty() ? 0 : needed;
                return false;
            }
            // Reached after the size was given out, so it stands for a query that fails although
            // its buffer is large enough.
            if (secondQueryFails)
                return false;
            std::copy(defaultName.begin(), defaultName.end(), buffer);
            buffer[defaultName.size()] = u'\0';
            return true;
        };
        return f;
    }
};

// The zero byte at the end would be lost if the data were handled as a null-terminated string.
const std::vector<std::uint8_t> receipt{0x1B, 0x40, 'T', 0x0A, 0x1D, 0x56, 0x00};

TEST(SpoolRawJobTest, EachFailureEndsWhatWasStartedAndNothingMore)
{
    const std::vector<std::string> all{"open", "startDoc", "startPage", "write", "endPage", "endDoc", "close"};
    struct Case {
        std::string failing;
        bool printed;
        std::vector<std::string> calls;
    };
    // A step is closed only if it was started: a failed startPage is followed by endDoc but not by
    // endPage, while a failed write still ends the page, the document and the printer.
    const std::vector<Case> cases{
        {"", true, all},
        {"open", false, {"open"}},
        {"startDoc", false, {"open", "startDoc", "close"}},
        {"startPage", false, {"open", "startDoc", "startPage", "endDoc", "close"}},
        {"write", false, all},
        // The closing calls do not change the outcome.
        {"endPage", true, all},
        {"endDoc", true, all},
        {"close", true, all},
    };
    for (const Case &c : cases) {
        FakeSpooler fake;
        // In the first case this holds an empty name, which matches no call, so nothing fails.
        fake.failing = {c.failing};
        EXPECT_EQ(spoolRawJob(fake.functions(), u"Kitchen", receipt), c.printed) << c.failing;
        EXPECT_EQ(fake.calls, c.calls) << c.failing;
    }
}

TEST(SpoolRawJobTest, OneRawDocumentWithTheWholeBufferInOneWrite)
{
    FakeSpooler fake;
    // More than 65535 bytes, so a size kept in 16 bits would cut it. The pattern repeats after 251
    // bytes, which does not line up with power-of-two blocks, so a misplaced block would show.
    std::vector<std::uint8_t> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i % 251);
    ASSERT_TRUE(spoolRawJob(fake.functions(), u"", big));
    EXPECT_EQ(fake.openedName, u""); // the default printer
    EXPECT_EQ(fake.document, u"Tamrik Receipt");
    EXPECT_EQ(fake.dataType, u"RAW");
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "write"), 1);
    EXPECT_EQ(fake.written, big);
}

TEST(SpoolRawJobTest, ShortWriteNullHandleAndNoBytesFail)
{
    FakeSpooler shortWrite;
    // The write returns true but reports 6 of the 7 bytes. That must fail the job and still close
    // the printer.
    shortWrite.shortBy = 1;
    EXPECT_FALSE(spoolRawJob(shortWrite.functions(), u"P", receipt));
    EXPECT_EQ(shortWrite.calls.back(), "close");

    FakeSpooler nullHandle;
    nullHandle.nullHandle = true;
    EXPECT_FALSE(spoolRawJob(nullHandle.functions(), u"P", receipt));
    // Without a handle there is nothing to close, so the opening is the one call made.
    EXPECT_EQ(nullHandle.calls, std::vector<std::string>{"open"});

    FakeSpooler none;
    EXPECT_FALSE(spoolRawJob(none.functions(), u"P", {}));
    // An empty job is refused before the printer is opened.
    EXPECT_TRUE(none.calls.empty());
}

TEST(DefaultPrinterNameTest, AsksForTheSizeThenTheName)
{
    FakeSpooler named;
    EXPECT_EQ(defaultPrinterName(named.functions()), u"Receipts");
    EXPECT_EQ(named.calls, (std::vector<std::string>{"size", "query"}));

    FakeSpooler none;
    none.defaultName.clear();
    EXPECT_EQ(defaultPrinterName(none.functions()), u"");
    // A needed size of 0 ends the query at once, with no second call.
    EXPECT_EQ(none.calls, std::vector<std::string>{"size"});

    FakeSpooler failing;
    failing.secondQueryFails = true;
    EXPECT_EQ(defaultPrinterName(failing.functions()), u"");
}

} // namespace
} // namespace tamrik
