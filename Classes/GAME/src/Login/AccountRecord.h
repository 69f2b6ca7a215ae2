#pragma once
// The remembered account's file: an XML document "Root" holding one "acc" element with the
// attributes "Account", "Password" (protected form) and "IDCode", in that order.
#include <cstddef>
#include <string>

struct AccountRecord {
    std::string account;
    std::string password;  // as stored (protected form)
    int idCode = 0;
};

// The file's name in the writable directory.
extern const char* const kAccountRecordFile;

// True when the document parses and its root holds an "acc" element; a missing attribute reads
// as empty (0 for the index).
bool readAccountRecord(const char* bytes, size_t length, AccountRecord& record);

// The file's new bytes: the old document (null or unparsable: none) with the record set on its
// first "acc" element; a document lacking "Root" or "acc" is rebuilt.
std::string writeAccountRecord(const std::string* old, const AccountRecord& record);
