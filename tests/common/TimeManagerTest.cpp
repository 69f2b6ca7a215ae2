/*
 * Moves a hand-set clock under the TimeManager singleton and checks the ticks, day numbers,
 * calendar parts, texts and packed dates derived from it. A test stores a time in now_ through
 * set(), and the lambda installed by SetUp returns it whenever TimeManager reads the clock.
 * Expected numbers stay the same across time zones because inputs are built from local calendar
 * times.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "TimeManager.h"

namespace {

// Seconds since the epoch of a local calendar time.
time_t localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    tm c{};
    c.tm_year = year - 1900;
    c.tm_mon = month - 1;
    c.tm_mday = day;
    c.tm_hour = hour;
    c.tm_min = minute;
    c.tm_sec = second;
    // A negative value lets mktime decide whether daylight saving applies; 0 would shift summer
    // dates by an hour in zones that use it.
    c.tm_isdst = -1;
    return mktime(&c);
}

// A clock the test moves by hand.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeManager::setClock([this] { return now_; });
        clock = TimeManager::singleton();
    }
    void TearDown() override {
        // The lambda points at this fixture, which is destroyed after the test while the singleton
        // lives on, so it is detached before Init() runs.
        TimeManager::setClock(nullptr);
        clock->Init();
    }
    void set(time_t seconds, long micros = 0) {
        now_.tv_sec = seconds;
        now_.tv_usec = micros;
    }

    timeval now_{localTime(2014, 6, 15, 13, 45), 0};
    TimeManager* clock = nullptr;
};

} // namespace

TEST_F(TimeManagerTest, TickCountsFromInitAndNeverGoesNegative) {
    set(localTime(2014, 6, 15), 250000);
    clock->Init();
    EXPECT_EQ(0, clock->RunTick());
    set(localTime(2014, 6, 15) + 1, 750000);
    EXPECT_EQ(1500, clock->RunTick());
    EXPECT_EQ(1500u, clock->RunTime());
    set(localTime(2014, 6, 15) + 3600);
    // Init() ran 250 ms into its second, so an hour after that second began the tick is 3600000 -
    // 250 = 3599750.
    EXPECT_EQ(3599750, clock->RunTick());
    // The device's clock set back before the start.
    set(localTime(2014, 6, 14));
    EXPECT_EQ(0, clock->RunTick());
    EXPECT_EQ(0u, clock->CurrentTime());
}

TEST_F(TimeManagerTest, DayNumberAcrossAYearChangeAndALeapYear) {
    // The day number is the year's last two digits times 1000 plus the days since 1 January: 29
    // February 2016 gives 16000 + 31 + 28 = 16059. It jumps at New Year, so differences count days
    // only within one year.
    struct Case { time_t when; int day; };
    const Case cases[] = {
        {localTime(2014, 1, 1, 0, 0, 0), 14000},
        {localTime(2014, 12, 31, 23, 59, 59), 14364},
        {localTime(2015, 1, 1, 0, 0, 0), 15000},
        {localTime(2015, 12, 31), 15364},
        {localTime(2016, 2, 29), 16059},
        {localTime(2016, 3, 1), 16060},
        {localTime(2016, 12, 31), 16365},
        {localTime(2017, 1, 1, 0, 0, 1), 17000},
    };
    for (const Case& c : cases) {
        set(c.when);
        EXPECT_EQ(c.day, clock->GetDayTime()) << c.when;
    }
}

TEST_F(TimeManagerTest, CalendarPartsComeFromTheLastRefresh) {
    set(localTime(2014, 1, 5, 8, 9, 10));
    EXPECT_EQ(static_cast<unsigned>(localTime(2014, 1, 5, 8, 9, 10)), clock->GetANSITime());
    EXPECT_EQ(2014, clock->GetYear());
    EXPECT_EQ(0, clock->GetMonth());  // January
    EXPECT_EQ(5, clock->GetDay());
    EXPECT_EQ(8, clock->GetHour());
    EXPECT_EQ(9, clock->GetMinute());
    EXPECT_EQ(10, clock->GetSecond());

    // GetDayTime reads the clock anew but leaves the cache alone.
    set(localTime(2015, 3, 1));
    EXPECT_EQ(15059, clock->GetDayTime());
    EXPECT_EQ(2014, clock->GetYear());

    set(localTime(2014, 1, 31, 23, 5));
    EXPECT_EQ(1401312305u, clock->Time2DWORD());  // January written as 1
    set(localTime(2014, 6, 15, 13, 45));
    EXPECT_EQ(1406151345u, clock->Time2DWORD());
    // Time2DWORD has refreshed the cache: the month is now June's 5, not the 0 cached for January.
    EXPECT_EQ(5, clock->GetMonth());
    set(localTime(2042, 12, 31, 23, 59));
    // Two digits per part still fit 32 bits here (limit 4294967295); 2043 would start at
    // 4301010000.
    EXPECT_EQ(4212312359u, clock->Time2DWORD());

    set(localTime(2014, 6, 15, 7, 3));
    EXPECT_EQ(703, clock->GetTodayTime());
}

TEST_F(TimeManagerTest, DurationTextsAreAppended) {
    struct Case { long s; const char* out; };
    const Case cases[] = {
        {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3725, "01:02:05"},
        {86400, "1:00:00:00"}, {90061, "1:01:01:01"},
    };
    for (const Case& c : cases) {
        std::string text = "t=";
        clock->LongTimeToStr(c.s, text);
        EXPECT_EQ(std::string("t=") + c.out, text) << c.s;
    }
}

TEST_F(TimeManagerTest, TimeOfDayCarry) {
    struct Case { uint16_t value; int overflow; };
    // Values read as HHMM. 1275 and 2299 have minutes past 59 yet report 0, because carrying them
    // reaches only 13:15 and 23:39; 2360 carries into hour 24 and reports 1.
    const Case cases[] = {{2359, 0}, {2360, 1}, {1275, 0}, {2400, 1}, {0, 0}, {2299, 0}, {2399, 1}};
    for (const Case& c : cases) {
        uint16_t v = c.value;
        EXPECT_EQ(c.overflow, clock->FormatTodayTime(v)) << c.value;
        EXPECT_EQ(c.value, v);
    }
}

TEST_F(TimeManagerTest, PackedDatesAndTheirDifference) {
    set(localTime(2014, 6, 15, 13, 45, 30));
    unsigned a = clock->CurrentDate();
    EXPECT_EQ(0u, a >> 30);
    tm c{};
    clock->ConvertUT(a, &c);
    // Only the last digit of the year survives packing, so 2014 comes back as 4 and the decade is
    // lost.
    EXPECT_EQ(114 % 10, c.tm_year);
    EXPECT_EQ(5, c.tm_mon);
    EXPECT_EQ(15, c.tm_mday);
    EXPECT_EQ(13, c.tm_hour);
    EXPECT_EQ(45, c.tm_min);
    EXPECT_EQ(30, c.tm_sec);

    set(localTime(2014, 6, 15, 13, 47, 0));
    unsigned b = clock->CurrentDate();
    // From 13:45:30 to 13:47:00 is 90 s, given in milliseconds; the reversed order gives 0 instead
    // of wrapping round.
    EXPECT_EQ(90000u, clock->DiffTime(a, b));
    EXPECT_EQ(0u, clock->DiffTime(b, a));
    EXPECT_EQ(0u, clock->DiffTime(a, a));

    unsigned repacked = 0;
    clock->ConvertTU(&c, repacked);
    EXPECT_EQ(a, repacked);
}
