/*
 * Counts kills per id in a vector of slots, found by linear search. Every slot below live_ is
 * either used or listed in freed_, so the size is their difference. Remove and Clear just mark
 * slots, which keeps the strings' room for later entries.
 */
#include "match/KillstreakTable.h"

int KillstreakTable::Find(const std::string& id) const {
    for (size_t i = 0; i < live_; ++i)
        if (slots_[i].used && slots_[i].entry.id == id) return static_cast<int>(i);
    return -1;
}

int32_t KillstreakTable::AddKill(const std::string& id) {
    if (int i = Find(id); i >= 0) return ++slots_[static_cast<size_t>(i)].entry.count;
    size_t slot;
    if (!freed_.empty()) {
        // With slots 1 and then 3 freed, the next new id takes 3.
        slot = static_cast<size_t>(freed_.back());
        freed_.pop_back();
    } else {
        slot = live_++;
        // Spare slots left by Clear or Reserve are used up before the vector grows.
        if (slot == slots_.size()) slots_.emplace_back().entry.id.reserve(kIdRoom);
    }
    slots_[slot].used = true;
    slots_[slot].entry.id = id;
    slots_[slot].entry.count = 1;
    return 1;
}

bool KillstreakTable::Remove(const std::string& id) {
    int i = Find(id);
    if (i < 0) return false;
    slots_[static_cast<size_t>(i)].used = false;
    freed_.push_back(i);
    return true;
}

void KillstreakTable::Clear() {
    for (size_t i = 0; i < live_; ++i) slots_[i].used = false;
    live_ = 0;
    // The freed indices must go together with live_: a stale one would put a new entry past live_,
    // where Find does not look.
    freed_.clear();
}

void KillstreakTable::Reserve(size_t n) {
    // Spare slots past live_ are room only; they get their id's room now.
    if (slots_.size() < n) slots_.resize(n);
    for (Slot& s : slots_) s.entry.id.reserve(kIdRoom);
    freed_.reserve(n);
}

int32_t KillstreakTable::Get(const std::string& id) const {
    int i = Find(id);
    return i < 0 ? 0 : slots_[static_cast<size_t>(i)].entry.count;
}

bool KillstreakTable::Contains(const std::string& id) const { return Find(id) >= 0; }

size_t KillstreakTable::size() const { return live_ - freed_.size(); }

// The pointers lead into slots_, so they dangle once AddKill or Reserve makes it grow.
void KillstreakTable::Entries(std::vector<const Entry*>& out) const {
    out.clear();
    for (size_t i = 0; i < live_; ++i)
        if (slots_[i].used) out.push_back(&slots_[i].entry);
}

void KillstreakTable::Entries(std::vector<Entry>& out) const {
    out.clear();
    for (size_t i = 0; i < live_; ++i)
        if (slots_[i].used) out.push_back(slots_[i].entry);
}
