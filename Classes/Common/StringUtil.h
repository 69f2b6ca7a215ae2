#pragma once
// Text helpers: GBK (the wire) <-> UTF-8 (inside), splitting, percent coding, replacing,
// integer reading and the number and duration texts the windows show.
#include <cstddef>
#include <string>
#include <vector>

// ---- code pages (iconv; a converter is opened and closed per call) ----

// Converts between two encodings by name. The output is zero-filled first and always
// zero-terminated: at most capacity - 1 bytes are written. Returns 0, or -1 when the
// converter cannot be opened or the input stops early (invalid or incomplete sequence, no
// room); the output then holds the converted beginning, cut at a character boundary.
int code_convert(const char* from, const char* to, const char* input, size_t inputLength,
                 char* output, size_t outputCapacity);

// UTF-8 to GBK and GBK to UTF-8 between two buffers. An empty input gives an empty output
// and 0.
int u2g(const char* input, size_t inputLength, char* output, size_t outputCapacity);
int g2u(const char* input, size_t inputLength, char* output, size_t outputCapacity);

// In-place forms: convert the first length bytes of buffer (capacity bytes in all) and
// zero-terminate. Return the new length; a length of 0 leaves the buffer untouched.
// The result never exceeds capacity - 1: a text that would not fit is cut at a character
// boundary. Invalid input leaves the converted beginning. *cut (when given) tells whether
// anything was left out, for either reason.
int u2g(char* buffer, int length, int capacity, bool* cut = nullptr);
int g2u(char* buffer, int length, int capacity, bool* cut = nullptr);

// Convenience forms over std::string (the converted beginning on failure).
std::string u2g(const std::string& utf8);
std::string g2u(const std::string& gbk);

// UTF-8 bytes one GBK byte may become at most: 0x80 (the euro sign) takes three.
constexpr size_t kUtf8PerGbkByte = 3;

// Bytes of the longest beginning of text[0, length), at most limit, that ends on a GBK
// character: a lead byte (0x81 to 0xFE) whose trail byte lies beyond either bound is left out.
// Reads only text[0, length).
size_t gbkBoundary(const char* text, size_t length, size_t limit);
// The same for a UTF-8 text (never cuts inside a character).
size_t utf8Boundary(const char* text, size_t length, size_t limit);

// ---- splitting ----

// Appends every part of text between separators (a non-empty text), empty parts included.
void split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces);
// 1 when text holds "{...}" (no brace inside) and its inside was split at ",", else 0.
int splitWithForm(const char* text, std::vector<std::string>& pieces);
// One piece per UTF-8 character; an invalid lead byte is logged and takes the previous length.
std::vector<std::string> parseUTF8(const std::string& text);
// The same cut without a string per character: where each piece starts in text (bad text is
// logged as parseUTF8 logs it), and piece n of it into out.
std::vector<size_t> utf8Starts(const std::string& text);
void utf8Piece(const std::string& text, const std::vector<size_t>& starts, size_t n, std::string& out);
// UTF-8 characters [from, to); empty when to < from, the whole text when to exceeds the count.
std::string subUTF8(const std::string& text, int from, int to);

// ---- web encoding ----

// Appends input percent-encoded; A-Z a-z 0-9 - _ . / stay as they are.
void URLEncode(const std::string& input, std::string& output);
// 0-9, a-f, A-F to 0..15; anything else -1.
int HexChar2Dec(char c);
// "%XY" becomes one byte; "+" stays; a "%" without two characters after it is copied.
std::string URLDecode(const std::string& text);

// ---- replacing ----

// Replaces occurrences of what (non-empty) left to right, never searching inserted text;
// count -1 (or 0, or below -1) replaces all, count >= 1 at most that many.
void CSReplace(std::string& text, const std::string& what, const std::string& with, int count);
// A malloc'ed copy of s with the first occurrence of what replaced; free() it.
// Without an occurrence the copy is unchanged; null when s is null.
char* replace(const char* s, const char* what, const char* with);

// ---- numbers and comparisons ----

// Optional sign, "$" or "0x" for base 16, then digits until the first other byte; wraps.
int strToInt(const char* text);
int strToInt(const std::string& text);
// True when n > 0, both texts have n bytes and they match ignoring ASCII case.
bool compareLStr(const char* a, const char* b, int n);
// n with "," between groups of group digits from the right; plain decimal for group <= 0.
std::string formatNum(long long n, int group);
// "%.2f亿" above 99999999 when bigUnit, else formatNum(n, 3).
std::string formatMoney(long long n, bool bigUnit);
// Amounts in 万 (or "w") from 100000 on, with a leading "+" for positives unless noPlus.
std::string getNumW(long long n, bool chineseUnit, bool noPlus);

// Room for the longest text longToDateTimeName writes, its zero included.
constexpr size_t kDateTimeNameSize = 19;
// "1天01分01秒", "1小时02分05秒", "00分59秒"; negative seconds give "00分00秒".
void longToDateTimeName(int seconds, char* output, size_t capacity = kDateTimeNameSize);
