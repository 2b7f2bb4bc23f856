/*
 * Checks ShiftService against the loopback back office: first a shift's whole life on the real
 * routes, then replaced answers of unexpected types. The fixture signs in and creates the service
 * before each test. Results are read from the returned PosShift and requests from the server's
 * log.
 */
#include "core/api_exception.h"
#include "core/format_error.h"
#include "service_fixture.h"
#include "services/shift_service.h"

namespace tamrik {
namespace {
using test::await;
using test::WireRow;

class ShiftServiceTest : public test::ServiceTest
{
protected:
    std::unique_ptr<ShiftService> shifts;
    void SetUp() override
    {
        // The base SetUp must come first, since it creates the api that the service is built on.
        ServiceTest::SetUp();
        signIn();
        shifts = std::make_unique<ShiftService>(*api);
    }
};

// One shift passes through all the steps, so their order is fixed: current() has no value before
// open, then returns the opened id, and close needs that id in its path.
TEST_F(ShiftServiceTest, OpenCloseAndTheLogOnTheWire)
{
    EXPECT_FALSE(await(shifts->current()).has_value()) << "no open shift yet";
    PosShift opened;
    // The lambda stores the result outside, so one call serves both the wire check and the checks
    // on the shift.
    test::expectWire(office, {"open",
                              [&] { opened = await(shifts->open(150.5)); },
                              "POST",
                              "/pos-shifts/open",
                              {},
                              QJsonObject{{QStringLiteral("openingFloat"), 150.5}}});
    EXPECT_TRUE(opened.isOpen());
    EXPECT_DOUBLE_EQ(opened.openingFloat, 150.5);
    test::expectWire(office, {"current",
                              [&] { EXPECT_EQ(await(shifts->current())->id, opened.id); },
                              "GET",
                              "/pos-shifts/current",
                              {},
                              std::nullopt});
    PosShift closed;
    test::expectWire(office, {"close",
                              [&] { closed = await(shifts->close(opened.id, 140)); },
                              "POST",
                              "/pos-shifts/" + opened.id + "/close",
                              {},
                              QJsonObject{{QStringLiteral("countedCash"), 140}}});
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.countedCash, 140.0);
    test::expectWire(office, {"list",
                              [&] { EXPECT_FALSE(await(shifts->list()).isEmpty()); },
                              "GET",
                              "/pos-shifts",
                              {{QStringLiteral("limit"), QStringLiteral("50")}},
                              std::nullopt});
}

TEST_F(ShiftServiceTest, AnswersOfOtherKinds)
{
    // Only the object survives: null and 3 are skipped, which leaves one shift out of three
    // entries. An object in place of the array gives an empty list.
    answer("GET", QStringLiteral("/pos-shifts"), 200, R"({"data": [{"id": "s1", "status": "closed"}, null, 3]})");
    const QList<PosShift> log = await(shifts->list());
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].id, QStringLiteral("s1"));
    answer("GET", QStringLiteral("/pos-shifts"), 200, R"({"data": {"id": "s1"}})");
    EXPECT_TRUE(await(shifts->list()).isEmpty());
    // current() treats a string as "no open shift", whereas open() must return a shift and so
    // throws FormatError on null.
    answer("GET", QStringLiteral("/pos-shifts/current"), 200, R"({"data": "none"})");
    EXPECT_FALSE(await(shifts->current()).has_value());
    answer("POST", QStringLiteral("/pos-shifts/open"), 200, R"({"data": null})");
    EXPECT_THROW(await(shifts->open(1)), FormatError);
    answer("POST", QStringLiteral("/pos-shifts/open"), 409, R"({"message": "A shift is already open"})");
    // Caught by hand because both the server's message and the status 409 are checked. ADD_FAILURE
    // reports the case where nothing is thrown.
    try {
        await(shifts->open(1));
        ADD_FAILURE();
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A shift is already open"));
        EXPECT_EQ(e.statusCode(), 409);
    }
}

} // namespace
} // namespace tamrik
