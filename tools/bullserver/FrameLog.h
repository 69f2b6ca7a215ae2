#pragma once
// The --log file: one JSON object per line for every frame received or sent and every web
// request, written as it happens (the game loop and the web threads share it).
//   {"t":12,"conn":1,"dir":"recv","id":2,"name":"CSLogin","seq":0,"len":62,"fields":{...}}
//   {"t":40,"http":"/version","status":200}
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace bullserver {

// Builds the "fields" object of a line.
class JsonFields {
public:
    JsonFields& add(const char* key, const std::string& text);
    JsonFields& add(const char* key, const char* text) { return add(key, std::string(text ? text : "")); }
    JsonFields& add(const char* key, long long number);
    JsonFields& add(const char* key, int number) { return add(key, static_cast<long long>(number)); }
    JsonFields& add(const char* key, unsigned number) { return add(key, static_cast<long long>(number)); }
    // A list of small numbers, e.g. card bytes.
    JsonFields& addBytes(const char* key, const uint8_t* bytes, size_t n);
    // An already formed JSON value.
    JsonFields& addRaw(const char* key, const std::string& json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(const char* k);
    std::string body_;
};

// A JSON string literal (quotes included); bytes that are not UTF-8 become \u00XX.
std::string jsonString(const std::string& text);

class FrameLog {
public:
    FrameLog() = default;
    ~FrameLog();
    // Opens (appends to) the file; false when it cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }

    void frame(int conn, bool received, uint16_t id, uint8_t sequence, size_t length, const JsonFields& fields);
    void http(const std::string& path, int status, const JsonFields& fields);

private:
    void write(const std::string& line);
    long long sinceStart() const;

    std::mutex mutex_;
    FILE* file_ = nullptr;
};

// The message name of an id the server knows, or "unknown".
const char* messageName(uint16_t id);

} // namespace bullserver
