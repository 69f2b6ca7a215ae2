#pragma once
// The client's clock: a millisecond tick from the clock's first use (wall clock, so it jumps
// with the device's clock; a negative difference gives 0) and the local calendar time.
#include <sys/time.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class TimeManager {
public:
    // The clock; created and initialised on first use, never destroyed.
    static TimeManager* singleton();

    // Replaces the wall-clock read (time of day, microseconds) for tests; an empty function
    // restores the system clock. Both the tick and the calendar follow it.
    using ClockSource = std::function<timeval()>;
    static void setClock(ClockSource source);
    // The current wall-clock time through the installed source.
    static timeval now();

    // Restarts the tick at 0 and refreshes the cached calendar; returns true.
    bool Init();
    // Milliseconds since Init (0 when the clock went back).
    unsigned CurrentTime();
    // The tick every timer of the client runs on.
    int RunTick();
    unsigned RunTime();

    // Refreshes the cached time and calendar.
    void SetTime();
    // Seconds since the epoch, refreshed.
    unsigned GetANSITime();
    // Parts of the cached calendar (not refreshed): year (e.g. 2014), month 0-11, day 1-31...
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // Refreshed minute stamp: (year-2000)*100000000 + month(1-12)*1000000 + day*10000 + hour*100 + minute.
    unsigned Time2DWORD();
    // (year-2000)*1000 + day of year (from 0) of the current local time; the cache is untouched.
    int GetDayTime();
    // Appends "d:hh:mm:ss", "hh:mm:ss" or "mm:ss".
    void LongTimeToStr(long seconds, std::string& text);
    // hour*100 + minute of the current local time.
    uint16_t GetTodayTime();
    // 1 when the time of day, minutes carried into hours, goes past 23 hours; value unchanged.
    int FormatTodayTime(uint16_t& value);
    // Refreshed packed date (year digit, month, day, hour, minute, second from the top bits).
    unsigned CurrentDate();
    void ConvertTU(const tm* calendar, unsigned& packed);
    void ConvertUT(unsigned packed, tm* calendar);
    // Milliseconds from packed date a to b, 0 when b is earlier.
    unsigned DiffTime(unsigned a, unsigned b);

private:
    TimeManager() = default;
    static tm localCalendar(time_t t);

    int startMs_ = 0;
    int msSinceStart_ = 0;
    time_t cachedTime_ = 0;
    tm cachedCalendar_{};
    timeval startTime_{};
    timeval currentTime_{};
};
