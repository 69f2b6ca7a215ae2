/*
 * Keeps the accounts in memory and mirrors them to a text file. byName_ owns the records and
 * nameById_ leads from an id to the name, so both must change together. load fills the maps once
 * at the start; a login that creates an account or a new password then calls save, which rewrites
 * the whole file. A login runs as beginLogin, hashFor and finishLogin, and only hashFor, which
 * reads nothing but its argument, may leave the store's thread, because nothing here takes a lock.
 */
#include "Accounts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "AssignInPlace.h"
#include "Crypto.h"
#include "Log.h"

namespace bullserver {
namespace {

// load compares the first line with this text exactly, so changing it makes existing files
// unreadable.
constexpr const char* kHeader = "bullserver-accounts 1";
constexpr const char* kFileName = "accounts.txt";
constexpr size_t kLongestLine = 4096;

// Starts with one empty field and adds one per tab, so empty fields keep their place: an account
// without a phone still yields 11 fields.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Writes out only on success. The length is capped, and the whole text must be consumed, so "12x"
// fails.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and never clears it, so an old error would make a
    // good number fail.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Digits and lower-case letters only; upper case is refused.
bool isHex(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool makeDir(const std::string& dir) {
    // A folder that already exists counts as success. mkdir makes one level only, so the parent
    // must exist.
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    logLine("cannot create the data folder %s: %s", dir.c_str(), std::strerror(errno));
    return false;
}

} // namespace

std::string escapeField(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: as signed char, UTF-8 bytes from 0x80 up would be negative, pass
    // the test for control bytes and give a bad index into hex.
    for (unsigned char c : text) {
        // Tab and line break would split the record, and % would read as an escape. A tab becomes
        // %09 and a percent sign %25.
        if (c < 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// On failure out holds the part decoded so far, so callers must not use it then.
bool unescapeField(const std::string& field, std::string& out) {
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Both digits must lie inside the field: "%41" passes with i = 0 and size 3, while "%4" is
        // refused.
        if (i + 2 >= field.size()) return false;
        auto value = [](char h) -> int {
            if (h >= '0' && h <= '9') return h - '0';
            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
            return -1;
        };
        int hi = value(field[i + 1]), lo = value(field[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The order here must match the indices in parseAccountLine. Salt and hash go in unescaped, being
// plain hex.
std::string formatAccountLine(const Account& a) {
    std::ostringstream line;
    line << a.id << '\t' << escapeField(a.account) << '\t' << a.salt << '\t' << a.hash << '\t' << a.gold << '\t'
         << a.diamonds << '\t' << a.experience << '\t' << a.wins << '\t' << a.losses << '\t' << escapeField(a.phone)
         << '\t' << escapeField(a.nickname);
    return line.str();
}

// Fills a local account and copies it to out only at the end, so a damaged line leaves out
// untouched.
bool parseAccountLine(const std::string& line, Account& out) {
    if (line.size() > kLongestLine) return false;
    std::vector<std::string> f = splitTabs(line);
    if (f.size() != 11) return false;
    Account a;
    long long v = 0;
    if (!parseInt(f[0], 1, INT32_MAX, v)) return false;
    a.id = static_cast<int32_t>(v);
    if (!unescapeField(f[1], a.account) || a.account.empty()) return false;
    // 32 and 64 hex digits stand for a salt of 16 bytes and a hash of 32.
    if (!isHex(f[2], 32) || !isHex(f[3], 64)) return false;
    a.salt = f[2];
    a.hash = f[3];
    if (!parseInt(f[4], 0, INT32_MAX, v)) return false;
    a.gold = static_cast<int32_t>(v);
    if (!parseInt(f[5], 0, INT32_MAX, v)) return false;
    a.diamonds = static_cast<int32_t>(v);
    // Experience is unsigned and may reach 4294967295, which long long v holds without loss.
    if (!parseInt(f[6], 0, UINT32_MAX, v)) return false;
    a.experience = static_cast<uint32_t>(v);
    if (!parseInt(f[7], 0, INT32_MAX, v)) return false;
    a.wins = static_cast<int32_t>(v);
    if (!parseInt(f[8], 0, INT32_MAX, v)) return false;
    a.losses = static_cast<int32_t>(v);
    if (!unescapeField(f[9], a.phone) || !unescapeField(f[10], a.nickname)) return false;
    out = a;
    return true;
}

AccountStore::AccountStore(std::string dir) : dir_(std::move(dir)) {
    // An empty path_ is the mark of a store in memory only; load, save and the choice of hash
    // iterations test it.
    if (!dir_.empty()) path_ = dir_ + "/" + kFileName;
}

bool AccountStore::load(std::string* error) {
    if (path_.empty()) return true;
    if (!makeDir(dir_)) {
        if (error) *error = "cannot create the data folder " + dir_;
        return false;
    }
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return true;  // a fresh folder
        if (error) *error = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);

    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        // Never overwrite a file we do not understand: the accounts in it would be lost.
        if (error) *error = path_ + " is not an accounts file of this server (first line \"" + kHeader + "\")";
        return false;
    }
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) continue;
        Account a;
        if (!parseAccountLine(line, a)) {
            logLine("%s line %d is damaged and was skipped", path_.c_str(), lineNumber);
            continue;
        }
        // The first line with a given name or id wins. Checking both keeps the two maps matched
        // one to one.
        if (byName_.count(a.account) || nameById_.count(a.id)) {
            logLine("%s line %d repeats an account and was skipped", path_.c_str(), lineNumber);
            continue;
        }
        nameById_[a.id] = a.account;
        // Keeps nextId_ above each loaded id: after ids 10001 and 10007 the next new account gets
        // 10008.
        if (a.id >= nextId_) nextId_ = a.id + 1;
        byName_[a.account] = a;
    }
    return true;
}

bool AccountStore::save() {
    if (path_.empty()) return true;
    std::string text = std::string(kHeader) + "\n";
    for (const auto& entry : byName_) text += formatAccountLine(entry.second) + "\n";
    // The temporary file sits in the same folder because rename replaces a file in one step only
    // within a file system.
    std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        // Only the first of a run of failures is logged, so a caller that keeps retrying does not
        // flood the log.
        if (!savePending_) logLine("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        savePending_ = true;
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        // A signal may interrupt the write before any byte is taken; that is no error, so the same
        // part is tried again.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        // write may take fewer bytes than offered, and the loop goes on from there.
        done += static_cast<size_t>(w);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // If writing failed, rename is not tried and the previous accounts file stays as it was.
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        if (!savePending_) logLine("cannot write %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        savePending_ = true;
        return false;
    }
    if (savePending_) logLine("%s written again", path_.c_str());
    savePending_ = false;
    return true;
}

// A store with a file ignores iterations_, since the lines do not record a count: hashes made with
// another one would no longer match.
std::string AccountStore::hashDigest(const std::string& digest, const std::string& saltHex) const {
    return pbkdf2Hex(digest, saltHex, path_.empty() ? iterations_ : kHashIterations);
}

AccountStore::PendingLogin AccountStore::beginLogin(const std::string& account, const std::string& digest) const {
    PendingLogin p;
    p.account = account;
    p.digest = digest;
    p.iterations = path_.empty() ? iterations_ : kHashIterations;
    auto it = byName_.find(account);
    p.known = it != byName_.end();
    // An unknown name gets a fresh salt, which becomes the account's own if finishLogin creates
    // it.
    p.salt = p.known ? it->second.salt : randomHex(16);
    return p;
}

// An empty salt gives an empty hash, which finishLogin turns into Failed.
std::string AccountStore::hashFor(const PendingLogin& p) {
    return p.salt.empty() ? std::string() : pbkdf2Hex(p.digest, p.salt, p.iterations);
}

AccountStore::LoginResult AccountStore::finishLogin(const PendingLogin& p, const std::string& hash, Account** out) {
    auto it = byName_.find(p.account);
    // Made or given a new password while the hash was worked out: the check starts again.
    if (p.known != (it != byName_.end()) || (it != byName_.end() && it->second.salt != p.salt))
        return LoginResult::Retry;
    if (hash.empty()) return LoginResult::Failed;
    if (it == byName_.end()) {
        Account a;
        a.id = nextId_++;
        a.account = p.account;
        a.nickname = p.account;
        a.salt = p.salt;
        a.hash = hash;
        a.gold = startingGold_;
        nameById_[a.id] = p.account;
        // Pointers into a std::map survive later insertions, so the address handed out stays good
        // while the account remains in the map.
        Account& stored = byName_[p.account] = a;
        // The result is not needed here: if writing fails, the account still exists in memory and
        // savePending_ tells the caller to save again.
        save();
        if (out) *out = &stored;
        return LoginResult::Created;
    }
    if (!sameSecret(hash, it->second.hash)) return LoginResult::WrongPassword;
    if (out) *out = &it->second;
    return LoginResult::Accepted;
}

// Runs the three steps in one go on the store's thread, blocking for the length of the hash.
// Nothing can change in between, so Retry does not arise.
AccountStore::LoginResult AccountStore::login(const std::string& account, const std::string& digest, Account** out) {
    PendingLogin p = beginLogin(account, digest);
    return finishLogin(p, hashFor(p), out);
}

bool AccountStore::setPassword(const std::string& account, const std::string& digest) {
    auto it = byName_.find(account);
    if (it == byName_.end()) return false;
    std::string salt = randomHex(16);
    std::string hash = hashDigest(digest, salt);
    // Salt and hash are checked before either is stored, so a failure leaves the old password
    // working.
    if (salt.empty() || hash.empty()) return false;
    it->second.salt = salt;
    it->second.hash = hash;
    // True means the password changed in memory; a failed write shows only in savePending.
    save();
    return true;
}

Account* AccountStore::findByName(const std::string& account) {
    auto it = byName_.find(account);
    return it == byName_.end() ? nullptr : &it->second;
}

// Goes from id to name to record, so there is one copy of each account and a null result for an
// unknown id.
Account* AccountStore::find(int32_t id) {
    auto name = nameById_.find(id);
    if (name == nameById_.end()) return nullptr;
    auto it = byName_.find(name->second);
    return it == byName_.end() ? nullptr : &it->second;
}

void AccountStore::copyFrom(const AccountStore& o) {
    if (&o == this) return;
    assignInPlace(byName_, o.byName_);
    assignInPlace(nameById_, o.nameById_);
    dir_ = o.dir_;
    // The path comes along too, so a save on the copy writes to the same file as o.
    path_ = o.path_;
    nextId_ = o.nextId_;
    iterations_ = o.iterations_;
    startingGold_ = o.startingGold_;
    savePending_ = o.savePending_;
}

} // namespace bullserver
