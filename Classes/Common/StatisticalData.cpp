#include "StatisticalData.h"

#include <openssl/evp.h>

#include "UIConfig.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// The record goes in the query as it is (the service checks the signature over the raw text),
// except bytes that would end or change the query or its key=value split, and bytes that are
// not plain ASCII: a device id from the host may hold any text.
std::string queryValue(const std::string& record) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(record.size());
    for (unsigned char c : record) {
        bool escaped = c <= 0x20 || c >= 0x7F || c == '&' || c == '#' || c == '%' || c == '+' || c == '=';
        if (!escaped) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

StatisticalData* StatisticalData::singeton() {
    static StatisticalData* sender = createFromConfig();
    return sender;
}

StatisticalData* StatisticalData::createFromConfig() {
    return new StatisticalData(UIConfig::configText("Statistics", "url"),
                               UIConfig::configText("Statistics", "security"));
}

StatisticalData::StatisticalData(const std::string& address, const std::string& key)
    : m_sUrl(address), m_sKey(key) {}

void StatisticalData::setService(const std::string& address, const std::string& key) {
    m_sUrl = address;
    m_sKey = key;
}

std::string StatisticalData::md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
              EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::string();
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string StatisticalData::requestUrl(const std::string& record) const {
    std::string signature = md5Hex(record + m_sKey);
    return m_sUrl + "?str=" + queryValue(record) + "&sig=" + signature;
}

void StatisticalData::sendData(const std::string& record) {
    // A shut-down client refuses every request: no signed address is worked out for it.
    if (engine::HttpClient::getInstance()->isShutDown()) {
        engine::log("StatisticalData: the statistics request was refused");
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(requestUrl(record));
    request->setRequestType(engine::HttpRequest::Type::GET);
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("StatisticalData: the statistics request was refused");
    }
}
