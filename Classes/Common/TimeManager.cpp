/*
 * Turns wall-clock readings into a millisecond tick, local calendar parts and packed dates.
 * Readings go through now(), so an installed clock source moves tick and calendar together. Init()
 * records the start that CurrentTime() measures from; SetTime() refreshes the cached calendar, and
 * the plain part getters show the moment of the last refresh.
 */
#include "TimeManager.h"

#include <cstdio>

namespace {

TimeManager::ClockSource& clockSource() {
    static TimeManager::ClockSource source;
    return source;
}

double toMs(const timeval& t) {
    // Integer division cuts microseconds to whole milliseconds: 1 s and 2999 us give 1002.
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec / 1000);
}

} // namespace

TimeManager* TimeManager::singleton() {
    static TimeManager* instance = [] {
        auto* t = new TimeManager();
        t->Init();
        return t;
    }();
    return instance;
}

void TimeManager::setClock(ClockSource source) { clockSource() = std::move(source); }

timeval TimeManager::now() {
    if (clockSource()) return clockSource()();
    timeval t{};
    gettimeofday(&t, nullptr);
    return t;
}

tm TimeManager::localCalendar(time_t t) {
    tm out{};
    localtime_r(&t, &out);
    return out;
}

bool TimeManager::Init() {
    startMs_ = 0;
    msSinceStart_ = 0;
    startTime_ = now();
    SetTime();
    return true;
}

unsigned TimeManager::CurrentTime() {
    currentTime_ = now();
    double diff = toMs(currentTime_) - toMs(startTime_);
    unsigned ms = 0;
    // Clamped before the cast, because converting a double outside the range of unsigned is
    // undefined.
    if (diff > 0) ms = diff >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(diff);
    msSinceStart_ = static_cast<int>(ms);
    return ms;
}

int TimeManager::RunTick() {
    CurrentTime();
    return msSinceStart_ - startMs_;
}

unsigned TimeManager::RunTime() { return static_cast<unsigned>(RunTick()); }

void TimeManager::SetTime() {
    cachedTime_ = now().tv_sec;
    cachedCalendar_ = localCalendar(cachedTime_);
}

unsigned TimeManager::GetANSITime() {
    SetTime();
    return static_cast<unsigned>(cachedTime_);
}

int TimeManager::GetYear() const { return cachedCalendar_.tm_year + 1900; }
int TimeManager::GetMonth() const { return cachedCalendar_.tm_mon; }
int TimeManager::GetDay() const { return cachedCalendar_.tm_mday; }
int TimeManager::GetHour() const { return cachedCalendar_.tm_hour; }
int TimeManager::GetMinute() const { return cachedCalendar_.tm_min; }
int TimeManager::GetSecond() const { return cachedCalendar_.tm_sec; }

// 5 March 2014, 09:07 gives 1403050907. The unsigned result has room for the years 2000 to 2042.
unsigned TimeManager::Time2DWORD() {
    SetTime();
    const tm& c = cachedCalendar_;
    return static_cast<unsigned>(c.tm_year + 1900 - 2000) * 100000000u +
           static_cast<unsigned>(c.tm_mon + 1) * 1000000u + static_cast<unsigned>(c.tm_mday) * 10000u +
           static_cast<unsigned>(c.tm_hour) * 100u + static_cast<unsigned>(c.tm_min);
}

// 1 February 2014 gives 14 * 1000 + 31 = 14031.
int TimeManager::GetDayTime() {
    tm c = localCalendar(now().tv_sec);
    return (c.tm_year + 1900 - 2000) * 1000 + c.tm_yday;
}

// text is appended to, so the caller clears it first if needed. 75 gives "01:15", 3661 gives
// "01:01:01" and 90061 gives "1:01:01:01".
void TimeManager::LongTimeToStr(long seconds, std::string& text) {
    long secs = seconds % 60;
    long minutes = (seconds / 60) % 60;
    long hours = (seconds / 3600) % 24;
    long days = seconds / 86400;
    char buf[64];
    if (days >= 1) std::snprintf(buf, sizeof buf, "%ld:%.2ld:%.2ld:%.2ld", days, hours, minutes, secs);
    else if (hours < 1) std::snprintf(buf, sizeof buf, "%.2ld:%.2ld", minutes, secs);
    else std::snprintf(buf, sizeof buf, "%.2ld:%.2ld:%.2ld", hours, minutes, secs);
    text += buf;
}

uint16_t TimeManager::GetTodayTime() {
    tm c = localCalendar(now().tv_sec);
    return static_cast<uint16_t>(c.tm_hour * 100 + c.tm_min);
}

// 2359 gives 0; 2360 splits into 23 hours and 60 minutes, which carry to 24, and gives 1.
int TimeManager::FormatTodayTime(uint16_t& value) {
    int hour = value / 100;
    int minute = value % 100;
    hour += minute / 60;
    return hour > 23 ? 1 : 0;
}

unsigned TimeManager::CurrentDate() {
    SetTime();
    unsigned packed = 0;
    ConvertTU(&cachedCalendar_, packed);
    return packed;
}

// Bit positions: year digit from 26, month (0-11) from 22, day from 17, hour from 12, minute from
// 6, second from 0. ConvertUT() must use the same shifts and masks. A null calendar leaves packed
// as it was.
void TimeManager::ConvertTU(const tm* c, unsigned& packed) {
    if (!c) return;
    packed = (static_cast<unsigned>(c->tm_year % 10) & 0xF) << 26;
    packed |= (static_cast<unsigned>(c->tm_mon) & 0xF) << 22;
    packed |= (static_cast<unsigned>(c->tm_mday) & 0x1F) << 17;
    packed |= (static_cast<unsigned>(c->tm_hour) & 0x1F) << 12;
    packed |= (static_cast<unsigned>(c->tm_min) & 0x3F) << 6;
    packed |= static_cast<unsigned>(c->tm_sec) & 0x3F;
}

void TimeManager::ConvertUT(unsigned packed, tm* c) {
    if (!c) return;
    *c = tm{};
    c->tm_year = static_cast<int>((packed >> 26) & 0xF);
    c->tm_mon = static_cast<int>((packed >> 22) & 0xF);
    c->tm_mday = static_cast<int>((packed >> 17) & 0x1F);
    c->tm_hour = static_cast<int>((packed >> 12) & 0x1F);
    c->tm_min = static_cast<int>((packed >> 6) & 0x3F);
    c->tm_sec = static_cast<int>(packed & 0x3F);
}

// Equal dates give 0 too, and a gap beyond 4294967295 ms, about 49.7 days, is held at that value.
unsigned TimeManager::DiffTime(unsigned a, unsigned b) {
    tm ca{}, cb{};
    ConvertUT(a, &ca);
    ConvertUT(b, &cb);
    time_t ta = mktime(&ca);
    time_t tb = mktime(&cb);
    if (tb <= ta) return 0;
    double ms = difftime(tb, ta) * 1000.0;
    return ms >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(ms);
}
