/*
 * Answers the sign-up and password recovery requests of the game client over HTTP GET. addRoutes
 * pulls the named query values out of a request, and the method behind the route checks fixed
 * fields, then the MD5 signature, then the value formats, before it touches shared state under
 * mutex_. A mobile registration works only after codeRequest has noted the same phone in asked_. A
 * recovery by device leaves a digest in resets_, which takeReset hands over once. New accounts go
 * to directory_ when one is set, otherwise to registered_. Refusals are ordinary replies too, told
 * apart by the leading 0.
 */
#include "Registration.h"

#include "Directory.h"

#include <httplib.h>

#include "Crypto.h"
#include "FrameLog.h"
#include "wire/Gbk.h"

namespace bullserver {
namespace {

// The literals are UTF-8, so only the message is converted; the code and the bar are ASCII and
// have the same bytes in GBK.
std::string gbkReply(int code, const char* utf8) { return std::to_string(code) + "|" + wire::toGbk(utf8); }

bool digits(const std::string& s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The client's percent coding: letters, digits and "-_./" stay, every other byte is %XX.
std::string clientEncoded(const std::string& s) {
    // Upper case matters, because the coded text goes into an MD5: "%e5" and "%E5" would give
    // different signatures.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a signed char above 0x7F would be negative and index before the
    // start of hex. Byte 0xE5 becomes "%E5", and a space becomes "%20", not "+".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

// Callers hold mutex_, as this writes registered_ without locking. With a directory the set is
// left alone and the result is the directory's; without one, insert tests for a duplicate and
// records the name in a single step.
bool Registration::take(const std::string& account, const std::string& password) {
    if (directory_) return directory_->postRegistration(account, md5Hex(password));
    return registered_.insert(account).second;
}

std::string Registration::normalRegister(const std::string& account, const std::string& password,
                                         const std::string& sex, const std::string& platform,
                                         const std::string& game, const std::string& sig) {
    if (platform != "2" || game != "53" || (sex != "0" && sex != "1")) return gbkReply(0, "请求无效");
    // This signature ends in key_, while the other three requests are signed with salt_.
    if (!sameSecret(md5Hex(password + key_), sig)) return gbkReply(0, "签名错误");
    // The account is still GBK here, so size() counts two bytes for a Chinese character: 3
    // characters make 6 and 6 make 12, which is how one range fits both halves of the message.
    if (account.size() < 6 || account.size() > 12) return gbkReply(0, "账号由6~12个字母数字或3~6个汉字构成");
    if (password.size() < 6 || password.size() > 12) return gbkReply(0, "密码由6~12个字母数字构成");
    std::lock_guard<std::mutex> lock(mutex_);
    // Converted to UTF-8 only now, after the length check that relies on GBK sizes.
    if (!take(wire::fromGbk(account), password)) return gbkReply(0, "该账号已被注册，请换一个账号");
    return gbkReply(1, "注册成功");
}

std::string Registration::codeRequest(const std::string& type, const std::string& game, const std::string& phone,
                                      const std::string& platform, const std::string& token, const std::string& sig) {
    if (type != "5" || game != "53" || platform != "2" || token.empty()) return "0|请求无效";
    // The signed text holds the encoded phone. For plain digits the encoding changes nothing; it
    // counts for a malformed number, which can then pass here and get the more exact phone message
    // below.
    if (!sameSecret(md5Hex("5" + clientEncoded(phone) + salt_), sig)) return "0|签名错误";
    if (!digits(phone, 11)) return "0|手机号码不正确";
    std::lock_guard<std::mutex> lock(mutex_);
    if (registered_.count(phone) || (directory_ && directory_->has(phone))) return "0|该手机号码已注册";
    // A set, so asking again for the same phone changes nothing. No code is generated:
    // mobileRegister compares with the fixed code_.
    asked_.insert(phone);
    return "1|验证码已发送，请查收短信";
}

std::string Registration::mobileRegister(const std::string& phone, const std::string& code,
                                         const std::string& password, const std::string& sex,
                                         const std::string& platform, const std::string& game,
                                         const std::string& sig) {
    if (platform != "2" || game != "53" || (sex != "0" && sex != "1")) return gbkReply(0, "请求无效");
    // The text ends in a bar and the salt follows it directly. The order of the fields and that
    // last bar are part of the signature.
    std::string text = clientEncoded(phone) + "|" + code + "|" + password + "|" + sex + "|" + platform + "|";
    if (!sameSecret(md5Hex(text + salt_), sig)) return gbkReply(0, "签名错误");
    if (password.size() < 6 || password.size() > 12) return gbkReply(0, "密码由6~12个字母数字构成");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!asked_.count(phone)) return gbkReply(0, "请先获取验证码");
    // A wrong code leaves the phone in asked_, so the player can try again without a new request.
    if (!sameSecret(code_, code)) return gbkReply(0, "验证码错误");
    if (!take(phone, password)) return gbkReply(0, "该手机号码已注册");
    // Erased only once take has succeeded; after that the phone needs a new codeRequest before it
    // can get this far again.
    asked_.erase(phone);
    return gbkReply(1, "注册成功");
}

std::string Registration::findPassword(const std::string& op, const std::string& account, const std::string& device,
                                       const std::string& phone, const std::string& platform,
                                       const std::string& sig) {
    if (platform != "2" || account.empty()) return "0|请求无效";
    if (op == "0") {
        // The "2" is the platform value, already checked above.
        if (!sameSecret(md5Hex("0" + account + device + "2" + salt_), sig)) return "0|签名错误";
        if (device.empty()) return "0|无法识别您的设备";
        // Digits and letters only: the player types it back.
        std::string fresh = "p" + randomHex(4);
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the digest is kept, and a second recovery replaces the first, so just the latest
        // password counts.
        resets_[account] = md5Hex(fresh);
        return "1|" + fresh;
    }
    if (op == "3") {
        if (!sameSecret(md5Hex("3" + account + salt_), sig)) return "0|签名错误";
        // The phone way only answers: it stores no digest, so takeReset finds nothing from it.
        if (!digits(phone, 11)) return "0|手机号码不正确";
        return "1|新密码已通过短信发送到您的手机，请查收";
    }
    return "0|请求无效";
}

bool Registration::takeReset(const std::string& account, std::string& digest) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lookup and removal share one lock, so two logins cannot both take the same reset. When there
    // is none, digest is left as it was.
    auto it = resets_.find(account);
    if (it == resets_.end()) return false;
    digest = it->second;
    resets_.erase(it);
    return true;
}

void Registration::addRoutes(httplib::Server& s, FrameLog& log) {
    // The handlers outlive this call and keep this pointer as well as "this", so the log and the
    // Registration must live as long as the server's routes.
    FrameLog* out = &log;
    auto answer = [out](const httplib::Request& req, httplib::Response& res, const std::string& body) {
        res.set_content(body, "text/plain; charset=utf-8");
        // The path and the result code only: the query holds passwords, codes and numbers.
        out->http(req.path, 200, JsonFields().add("result", body.substr(0, body.find('|'))));
    };
    // A missing parameter comes back as an empty string, so the methods meet it as an empty value
    // and need no separate test.
    auto p = [](const httplib::Request& req, const char* key) { return req.get_param_value(key); };
    s.Get("/account/register", [=](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, normalRegister(p(req, "account"), p(req, "password"), p(req, "sex"), p(req, "platform"),
                                        p(req, "game"), p(req, "sign")));
    });
    s.Get("/account/regcode", [=](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, codeRequest(p(req, "type"), p(req, "game"), p(req, "phone"), p(req, "platform"),
                                     p(req, "token"), p(req, "sign")));
    });
    s.Get("/account/mobilereg", [=](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, mobileRegister(p(req, "phone"), p(req, "code"), p(req, "password"), p(req, "sex"),
                                        p(req, "platform"), p(req, "game"), p(req, "sign")));
    });
    s.Get("/account/findpwd", [=](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, findPassword(p(req, "op"), p(req, "account"), p(req, "device"), p(req, "phone"),
                                      p(req, "platform"), p(req, "sign")));
    });
}

} // namespace bullserver
