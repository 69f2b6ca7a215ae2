#pragma once
// Readers of the login scene's web replies: the version answer and the notice list. They only
// read; the scene decides what the values do.
#include <cstddef>
#include <string>
#include <vector>

// One notice of the notice list.
struct NOTICEITEM {
    NOTICEITEM() = default;
    NOTICEITEM(const NOTICEITEM&) = default;
    NOTICEITEM& operator=(const NOTICEITEM&) = default;
    ~NOTICEITEM() = default;

    int id = 0;
    std::string title;
    std::string url;
    // 1: heading and text; else the title links to url.
    int view = 0;
    // Rich-text markup (braces already turned into angle brackets).
    std::string text;
    int type = 0;
    int op = 0;
    std::string time;
};

// The "version" element of a version answer; missing elements read as empty or 0.
struct VersionAnswer {
    int lowcode = 0;
    int curcode = 0;
    std::string name;
    std::string url;
    std::string pay;
    int closeTheCasino = 0;
    int showGuidelines = 0;
    std::string size;
    int itemdesc = 0;
    std::string msg;
};

// False (nothing filled) for a body that is not XML, has no root or no "version" child.
bool readVersionAnswer(const char* bytes, size_t length, VersionAnswer& answer);

// The root's first "notice" child and every sibling element after it, in document order.
// False for a body that is not XML or has no root.
bool readNoticeList(const char* bytes, size_t length, std::vector<NOTICEITEM>& notices);

// A channel login exchange's reply: "|"-separated result, account (or the message), token,
// channel user id, two unused fields, the 360 access token.
struct ChannelReply {
    bool success = false;
    // The game account, or the service's message on failure.
    std::string text;
    std::string token;
    std::string userId;
    std::string accessToken;
};

// False for a reply of fewer than two fields. The user id is read for "360" and "baidu", the
// access token for "360" only (missing fields read as empty).
bool readChannelReply(const std::string& tag, const std::string& body, ChannelReply& reply);

// A registration reply (both ways): the code before the first "|", the message (GBK, given
// here as UTF-8) after it up to a second "|" or the end. A failed status, a body over 200
// bytes or one without "|" is a network error. Only a code of decimal digits above 0 is a
// success: any other code ("0", "-1", "x") is a refusal whose message is shown.
struct RegisterReply {
    bool networkError = false;
    bool success = false;
    std::string message;
};
void readRegisterReply(long status, const std::string& body, RegisterReply& reply);

// The SMS code reply of the mobile registration: "1|…" the code is on its way, anything else
// the service's reason. False for a reply of fewer than two pieces.
struct AuthCodeReply {
    bool sent = false;
    std::string text;
};
bool readAuthCodeReply(const std::string& body, AuthCodeReply& reply);

// A password recovery reply: field 0 "1" success, field 1 the new password (device way) or the
// text to show. False for a reply of fewer than two fields.
struct RecoveryReply {
    bool success = false;
    std::string text;
};
bool readRecoveryReply(const std::string& body, RecoveryReply& reply);
