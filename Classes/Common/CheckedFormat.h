#pragma once
// Addresses built from formats that come from configuration or layout files. A format is only
// filled when its conversions match the values given, one for one (%d / %i / %u / %x for a
// number, %s for a text, %% alone); otherwise nothing is built and a line names the key, so a
// broken file can never make the client read past its arguments.
#include <string>
#include <vector>

struct FormatArg {
    FormatArg(int n) : isText(false), number(n) {}
    FormatArg(const char* s) : isText(true), text(s ? s : "") {}
    FormatArg(const std::string& s) : isText(true), text(s) {}
    bool isText;
    int number = 0;
    std::string text;
};

// Fills format with args into out; false (out emptied, a log line naming key) when they do
// not match.
bool formatChecked(const char* key, const std::string& format, const std::vector<FormatArg>& args,
                   std::string& out);
