/*
 * Guards the account names and two inboxes, registrations and gold grants, with one mutex, so that
 * posting threads and one consumer can share them. A post stores its item under the lock and then
 * calls the wake-up; take() hands the items out, and put() confirms a registration by giving the
 * name its id.
 */
#include "Directory.h"

#include "AssignInPlace.h"

#include <algorithm>

namespace bullserver {

void AccountDirectory::setWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
}

void AccountDirectory::put(int32_t id, const std::string& account, const std::string& nickname) {
    std::lock_guard<std::mutex> lock(mutex_);
    ids_[account] = id;
    nicknames_[id] = nickname;
    // The name enters ids_ and leaves registered_ under one lock, so has() finds no moment at
    // which the account looks free.
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [&](const Registered& r) { return r.account == account; }),
                      registered_.end());
}

bool AccountDirectory::has(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_.count(account) != 0 ||
           std::any_of(registered_.begin(), registered_.end(), [&](const Registered& r) { return r.account == account; });
}

std::string AccountDirectory::nickname(int32_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = nicknames_.find(id);
    return it == nicknames_.end() ? std::string() : it->second;
}

bool AccountDirectory::postRegistration(const std::string& account, const std::string& digest) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ids_.count(account) ||
            std::any_of(registered_.begin(), registered_.end(), [&](const Registered& r) { return r.account == account; }))
            return false;
        registered_.push_back(Registered{account, digest});
        // Copied here and called after the lock is released, so a wake-up that calls back into the
        // directory does not block on its own mutex.
        wake = wake_;
    }
    if (wake) wake();
    return true;
}

void AccountDirectory::postGold(int32_t id, int32_t gold, uint8_t reason) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        grants_.push_back(Grant{id, gold, reason});
        wake = wake_;
    }
    if (wake) wake();
}

void AccountDirectory::take(std::vector<Registered>& registered, std::vector<Grant>& grants) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registrations stay listed (has()) until the store has them (put()).
    registered = registered_;
    // Grants are handed over once. The clear drops what the caller's vector held before the swap,
    // which would otherwise stay behind as new grants.
    grants.swap(grants_);
    grants_.clear();
}

void AccountDirectory::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ids_.clear();
    nicknames_.clear();
    std::vector<Registered>().swap(registered_);
    std::vector<Grant>().swap(grants_);
}

void AccountDirectory::copyFrom(const AccountDirectory& o) {
    if (&o == this) return;
    // scoped_lock takes both mutexes without deadlock, even when two directories copy from each
    // other.
    std::scoped_lock lock(mutex_, o.mutex_);
    assignInPlace(ids_, o.ids_);
    assignInPlace(nicknames_, o.nicknames_);
    registered_ = o.registered_;
    grants_ = o.grants_;
}

} // namespace bullserver
