#pragma once
// Usage statistics: each record (a "|"-joined text beginning with its kind) goes out as one
// signed HTTP GET, "<address>?str=<record>&sig=<md5 hex of record + key>", and nobody waits
// for the answer. Address and signing key are "url" and "security" of the section
// "Statistics" of config.plist; the key is never logged. Main thread only.
#include <string>

#include "engine/Ref.h"

class StatisticalData : public engine::Ref {
public:
    // The sender, made on first use (reads the address and the key).
    static StatisticalData* singeton();

    // A sender with the address and key of config.plist (empty when missing); the caller
    // holds the one reference.
    static StatisticalData* createFromConfig();
    StatisticalData(const std::string& address, const std::string& key);

    // Sends one record; the outcome is ignored.
    void sendData(const std::string& record);
    void sendData(const char* record) { sendData(std::string(record ? record : "")); }

    // The request address for a record.
    std::string requestUrl(const std::string& record) const;
    const std::string& getAddress() const { return m_sUrl; }
    // Replaces the service (a test points it at a local server).
    void setService(const std::string& address, const std::string& key);

    // Lower-case hex MD5 (32 characters) of the bytes; "" if the digest is not available.
    static std::string md5Hex(const std::string& bytes);

private:
    std::string m_sUrl;
    std::string m_sKey;
};
