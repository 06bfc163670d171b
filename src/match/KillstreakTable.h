#pragma once
// Kills per fighter id in slots: a new entry takes the most recently freed slot, else a new one at
// the end; emptying frees every slot at once. Enumeration follows slot order, which is what breaks
// ties on the scoreboard. Emptied slots keep their room, so a table sized for the roster once
// allocates nothing while matches go on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KillstreakTable {
public:
    // Room for an id in every slot (bot ids are five digits, account ids a few dozen letters at most), so
    // a new entry copies its id without allocating.
    static constexpr size_t kIdRoom = 40;
    struct Entry {
        std::string id;
        int32_t count = 0;
    };
    // The entry's count + 1; a new entry starts at 1.
    int32_t AddKill(const std::string& id);
    bool Remove(const std::string& id);
    void Clear();
    // Room for `n` entries, ids included, without allocating.
    void Reserve(size_t n);
    // 0 without an entry.
    int32_t Get(const std::string& id) const;
    bool Contains(const std::string& id) const;
    size_t size() const;
    // Entries in slot order.
    void Entries(std::vector<Entry>& out) const;
    void Entries(std::vector<const Entry*>& out) const;

private:
    struct Slot {
        Entry entry;
        bool used = false;
    };
    int Find(const std::string& id) const;
    std::vector<Slot> slots_;  // the first live_ are the table's; the rest are spare room
    size_t live_ = 0;
    std::vector<int> freed_;  // most recently freed last
};
