#include "AccountRecord.h"

#include <tinyxml2.h>

#include <cstring>

#include "StringUtil.h"

const char* const kAccountRecordFile = "vantorSerious.dat";

namespace {

const char* attribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? value : "";
}

} // namespace

bool readAccountRecord(const char* bytes, size_t length, AccountRecord& record) {
    if (!bytes || length == 0) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes, length) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return false;
    const tinyxml2::XMLElement* acc = doc.RootElement()->FirstChildElement("acc");
    if (!acc) return false;
    record.account = attribute(acc, "Account");
    record.password = attribute(acc, "Password");
    record.idCode = strToInt(attribute(acc, "IDCode"));
    return true;
}

namespace {

// keptOld: whether the bytes carry anything of the old document (its root or its byte-order
// mark); else they are those of the record alone.
std::string writeInto(const std::string* old, const AccountRecord& record, bool* keptOld = nullptr) {
    tinyxml2::XMLDocument doc;
    bool loaded = old && !old->empty() && doc.Parse(old->data(), old->size()) == tinyxml2::XML_SUCCESS;
    tinyxml2::XMLElement* root = loaded ? doc.RootElement() : nullptr;
    const bool kept = root && std::strcmp(root->Name(), "Root") == 0;
    if (keptOld) *keptOld = kept || doc.HasBOM();
    if (!kept) {
        doc.Clear();
        root = doc.NewElement("Root");
        doc.InsertEndChild(root);
    }
    tinyxml2::XMLElement* acc = root->FirstChildElement("acc");
    if (!acc) acc = root->InsertNewChildElement("acc");
    // Set anew so the attributes keep their order.
    acc->DeleteAttribute("Account");
    acc->DeleteAttribute("Password");
    acc->DeleteAttribute("IDCode");
    acc->SetAttribute("Account", record.account.c_str());
    acc->SetAttribute("Password", record.password.c_str());
    acc->SetAttribute("IDCode", std::to_string(record.idCode).c_str());
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return std::string(printer.CStr(), printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize() - 1) : 0);
}

} // namespace

std::string writeAccountRecord(const std::string* old, const AccountRecord& record) {
    bool keptOld = false;
    std::string bytes = writeInto(old, record, &keptOld);
    // The record alone is what the fallback below would write again: nothing to check.
    if (!keptOld) return bytes;
    // What the old file carried besides the record may not print back as a document that
    // parses (the parser lets stray text after the root pass): then only the record is kept.
    AccountRecord back;
    if (readAccountRecord(bytes.data(), bytes.size(), back) && back.account == record.account &&
        back.password == record.password && back.idCode == record.idCode)
        return bytes;
    return writeInto(nullptr, record);
}
