#include "connectivity/core/speed_test_history.h"

#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace ravo::connectivity {
namespace {

using namespace std::chrono_literals;

SpeedTestRecord record(TimePoint when, std::string server, SpeedTestResult result) {
    return {when, std::move(server), result};
}

TEST(SpeedTestHistory, TheDocumentReadsBackAsItWasWhoeverWroteIt) {
    const TimePoint when = fromUnixSeconds(1'795'000'000);
    const SpeedTestHistory::Listing listing{
        {record(when, "http://10.0.0.2:8470/api/v1/speedtest/config", {19.1e6, 18.9e6, 900, 12}),
         record(when - 1h, "", {94.5e6, std::nullopt, std::nullopt, 0.5})},
        true};
    const auto document = SpeedTestHistory::toDocument(listing.records, listing.measuring);
    EXPECT_TRUE(document["tests"][1]["uploadBitsPerSecond"].is_null());
    EXPECT_TRUE(document["tests"][1]["server"].is_null());
    EXPECT_EQ(document["tests"][0]["finishedAt"], "2026-11-18T11:06:40Z");
    EXPECT_EQ(SpeedTestHistory::fromDocument(document.dump()).value(), listing);
    EXPECT_EQ(SpeedTestHistory::decode(SpeedTestHistory::encode(listing.records)).value(),
              listing.records);
}

TEST(SpeedTestHistory, UnreadableEntriesAreLeftOutAndOtherTextsRefused) {
    const auto records = SpeedTestHistory::decode(R"([
        {"finishedAt": "2026-11-25T10:00:00Z", "downloadBitsPerSecond": 1e6},
        {"finishedAt": "yesterday", "downloadBitsPerSecond": 1e6},
        {"finishedAt": "2026-11-25T09:00:00Z", "responsivenessRPM": 900},
        {"downloadBitsPerSecond": 1e6},
        {"finishedAt": "2026-11-25T08:00:00Z", "uploadBitsPerSecond": "fast", "server": 7,
         "downloadBitsPerSecond": 2e6},
        [], 3, null])");
    ASSERT_TRUE(records.ok()) << records.error();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1].result, (SpeedTestResult{2e6, {}, {}, {}}));
    EXPECT_EQ((*records)[1].server, "");
    // Times are kept to the second, so what is written reads back the same.
    const auto fine = SpeedTestHistory::decode(
        R"([{"finishedAt": "2026-11-25T22:00:00.0001Z", "downloadBitsPerSecond": 1}])");
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(SpeedTestHistory::decode(SpeedTestHistory::encode(*fine)).value(), *fine);
    for (const char* text : {"", "{}", "\"tests\"", "[", "nul"})
        EXPECT_FALSE(SpeedTestHistory::decode(text).ok()) << text;
    for (const char* text :
         {R"({"tests": []})", R"({"measuring": true})", R"({"measuring": 1, "tests": []})",
          R"({"measuring": false, "tests": {}})"})
        EXPECT_FALSE(SpeedTestHistory::fromDocument(text).ok()) << text;
}

TEST(SpeedTestHistory, TheTerminalTableShowsEachTestOnALineWithItsServer) {
    {
        testing::ScopedVariable utc("TZ", "UTC");
        ::tzset();
        const TimePoint when = fromUnixSeconds(1'795'000'000);
        const std::string text = SpeedTestHistory::text(
            {{record(when, "https://ravo.example.org:8470/api/v1/speedtest/config",
                     {19.1e6, {}, 900, 12}),
              record(when - 24h, "", {94.5e6, 12e6, {}, 0.5})},
             false});
        EXPECT_EQ(
            text,
            "Finished          Download      Upload        Responsiveness  Idle latency  Server\n"
            "2026-11-18 11:06  19.1 Mb/s     -             900 RPM         12 ms         "
            "ravo.example.org:8470\n"
            "2026-11-17 11:06  94.5 Mb/s     12 Mb/s       -               0.5 ms        public\n");
        // A hand-edited server shows no password and nothing a terminal would act on.
        const std::string edited = SpeedTestHistory::text(
            {{record(when, "https://ops:secret@ravo.example.org\x1b[2J\u202e\u009b/config",
                     {1e6, {}, {}, {}})},
             false});
        EXPECT_NE(edited.find("  ravo.example.org?[2J?????\n"), std::string::npos) << edited;
        EXPECT_EQ(edited.find("secret"), std::string::npos) << edited;
    }
    ::tzset(); // the zone the process had
    EXPECT_EQ(SpeedTestHistory::text({{}, true}),
              "A speed test is running now.\n"
              "No speed test has been run on this computer yet. Run one: ravo speedtest\n");
}

TEST(SpeedTestHistory, ANewTestGoesFirstAndTheOldestGoesBeyondTheLimit) {
    std::vector<SpeedTestRecord> records;
    for (int i = 0; i < 25; ++i)
        records = SpeedTestHistory::withRecord(
            std::move(records), record(fromUnixSeconds(i), "", {double(i), {}, {}, {}}));
    ASSERT_EQ(records.size(), SpeedTestHistory::kKept);
    EXPECT_EQ(records.front().result.downloadBitsPerSecond, 24);
    EXPECT_EQ(records.back().result.downloadBitsPerSecond, 5);
}

} // namespace
} // namespace ravo::connectivity
