/*
 * Answers the two steps of binding a phone: a code request records the number in asked_, and a
 * bind request stores it for the character in bound_. Both check the operation, the platform and
 * the salted MD5 signature before they lock the mutex over the shared maps. A bind needs an
 * earlier code request for the same number, and a successful one uses that request up.
 */
#include "BindPhone.h"

#include "Crypto.h"

namespace bullserver {

bool BindPhone::isPhone(const std::string& phone) {
    if (phone.size() != 11) return false;
    for (char c : phone)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string BindPhone::codeRequest(const std::string& op, const std::string& account, const std::string& phone,
                                   const std::string& platform, const std::string& sig) {
    if (op != "2" || platform != "2") return "0|请求无效";
    if (!sameSecret(md5Hex(op + account + salt_), sig)) return "0|签名错误";
    if (!isPhone(phone)) return "0|手机号码不正确";
    std::lock_guard<std::mutex> lock(mutex_);
    asked_[phone] = true;
    return "1|验证码已发送，请查收短信";
}

std::string BindPhone::bindRequest(const std::string& op, const std::string& chr, const std::string& platform,
                                   const std::string& code, const std::string& phone, const std::string& token,
                                   const std::string& sig) {
    if (op != "1001" || platform != "2") return "0|请求无效";
    // The signature covers these six fields in this order with the bars between them; the salt
    // follows without one.
    std::string text = op + "|" + chr + "|" + platform + "|" + code + "|" + phone + "|" + token;
    if (!sameSecret(md5Hex(text + salt_), sig)) return "0|签名错误";
    std::lock_guard<std::mutex> lock(mutex_);
    if (!asked_.count(phone)) return "0|请先获取验证码";
    if (!sameSecret(code_, code)) return "0|验证码错误";
    asked_.erase(phone);
    bound_[chr] = phone;
    return "1|绑定成功";
}

std::string BindPhone::boundPhone(const std::string& chr) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = bound_.find(chr);
    return it == bound_.end() ? std::string() : it->second;
}

} // namespace bullserver
