/*
 * Turns the raw bodies of web replies into plain structs for the login code. The version answer
 * and the notice list are XML and pass through one shared parse step, while the channel,
 * registration, SMS code and recovery replies are text cut at "|". A false return means the body
 * had the wrong shape; a well-formed refusal still returns true, with its flag false and its
 * message filled. The registration reader returns nothing and reports a bad body in the struct
 * instead. No state is kept between calls.
 */
#include "LoginReplies.h"

#include <tinyxml2.h>

#include "StringUtil.h"
#include "XmlText.h"

namespace {

bool parse(tinyxml2::XMLDocument& doc, const char* bytes, size_t length) {
    // A null or empty body is turned away before tinyxml2 sees it. The root is part of the test
    // below, so callers may use RootElement() without checking it again.
    if (!bytes || length == 0) return false;
    return doc.Parse(bytes, length) == tinyxml2::XML_SUCCESS && doc.RootElement();
}

int number(const tinyxml2::XMLElement* element, const char* name) {
    return strToInt(getXmlItemText(element, name));
}

} // namespace

bool readVersionAnswer(const char* bytes, size_t length, VersionAnswer& answer) {
    tinyxml2::XMLDocument doc;
    if (!parse(doc, bytes, length)) return false;
    const tinyxml2::XMLElement* version = doc.RootElement()->FirstChildElement("version");
    if (!version) return false;
    answer.lowcode = number(version, "lowcode");
    answer.curcode = number(version, "curcode");
    answer.name = getXmlItemText(version, "name");
    answer.url = getXmlItemText(version, "url");
    answer.pay = getXmlItemText(version, "pay");
    answer.closeTheCasino = number(version, "closeTheCasino");
    answer.showGuidelines = number(version, "showGuidelines");
    answer.size = getXmlItemText(version, "size");
    answer.itemdesc = number(version, "itemdesc");
    answer.msg = getXmlItemText(version, "msg");
    return true;
}

bool readNoticeList(const char* bytes, size_t length, std::vector<NOTICEITEM>& notices) {
    // Items are appended and the vector is not emptied here, so a caller who wants only this reply
    // passes an empty one.
    tinyxml2::XMLDocument doc;
    if (!parse(doc, bytes, length)) return false;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("notice"); e;
         e = e->NextSiblingElement()) {
        NOTICEITEM item;
        item.id = number(e, "id");
        item.type = number(e, "type");
        item.time = getXmlItemText(e, "time");
        item.title = getXmlItemText(e, "title");
        item.url = getXmlItemText(e, "url");
        item.view = number(e, "view");
        item.text = getXmlItemText(e, "text");
        // Angle brackets inside the XML text would be read as XML tags, so the markup arrives in
        // braces: "{C=255}Hi{/C}" becomes "<C=255>Hi</C>". Every brace is converted, so the text
        // cannot show a literal one.
        for (char& c : item.text) {
            if (c == '{') c = '<';
            else if (c == '}') c = '>';
        }
        item.op = number(e, "op");
        notices.push_back(std::move(item));
    }
    return true;
}

bool readChannelReply(const std::string& tag, const std::string& body, ChannelReply& reply) {
    std::vector<std::string> fields;
    split(body, "|", fields);
    if (fields.size() < 2) return false;
    // Reads past the end give an empty string, so a short reply needs no size test for its
    // optional fields.
    auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    reply.success = fields[0] == "1";
    reply.text = fields[1];
    // A refusal carries only its message; token, user id and access token keep what the caller's
    // struct held.
    if (!reply.success) return true;
    reply.token = field(2);
    // For "1|acc|tok|u7|x|y|key", tag "360" takes u7 and key, "baidu" takes u7 only, and other
    // tags stop at tok.
    if (tag == "360" || tag == "baidu") reply.userId = field(3);
    if (tag == "360") reply.accessToken = field(6);
    return true;
}

void readRegisterReply(long status, const std::string& body, RegisterReply& reply) {
    // Reset first, so the early return below leaves no success or message from an earlier reply.
    reply = RegisterReply();
    size_t bar = body.find('|');
    if (status != 200 || body.size() > 200 || bar == std::string::npos) {
        reply.networkError = true;
        return;
    }
    std::string code = body.substr(0, bar);
    size_t end = body.find('|', bar + 1);
    // The length excludes both bars: in "12|ok|x" bar is 2 and end is 5, so 2 characters are taken
    // from position 3, giving "ok".
    reply.message = g2u(body.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1));
    // The code is judged as text and not converted, so overflow cannot occur: "007" succeeds,
    // while "000", an empty code and a code of ten digits are refusals.
    bool digits = !code.empty() && code.size() <= 9;
    bool aboveZero = false;
    for (char c : code) {
        if (c < '0' || c > '9') digits = false;
        else if (c != '0') aboveZero = true;
    }
    reply.success = digits && aboveZero;
}

bool readAuthCodeReply(const std::string& body, AuthCodeReply& reply) {
    std::vector<std::string> pieces;
    split(body, "|", pieces);
    if (pieces.size() < 2) return false;
    // The flag and the return value differ: "0|wait" returns true with sent false and "wait" as
    // the reason.
    reply.sent = pieces[0] == "1";
    reply.text = pieces[1];
    return true;
}

bool readRecoveryReply(const std::string& body, RecoveryReply& reply) {
    std::vector<std::string> fields;
    split(body, "|", fields);
    if (fields.size() < 2) return false;
    reply.success = fields[0] == "1";
    reply.text = fields[1];
    return true;
}
