#pragma once
// TargetIndex finds what the aircraft database keeps for a callsign that has
// a target, in one open-addressed table: a look-up reads one slot (the
// callsign's hash and the entry) and then the target itself for the key
// comparison, which the caller is about to read anyway. With thousands of
// targets a node-based hash map costs a cache miss each for the bucket, the
// node and the key's characters.
//
// Entry is a small copyable struct whose member `target` points to the
// target (never null for an entry in the table) and outlives the entry.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "model/PYMAircraft.h"

template <typename Entry>
class TargetIndex {
public:
    Entry* Find(std::string_view callsign)
    {
        return const_cast<Entry*>(std::as_const(*this).Find(callsign));
    }
    const Entry* Find(std::string_view callsign) const
    {
        int slot = SlotOf(callsign, Hash(callsign));
        return slot >= 0 ? &m_slots[static_cast<size_t>(slot)].entry : nullptr;
    }
    size_t Size() const { return m_count; }

    // Adds the entry of a callsign that has none yet.
    void Insert(std::string_view callsign, const Entry& entry)
    {
        if (2 * (m_count + 1) > m_slots.size())
            Resize(m_slots.empty() ? kSmallest : 2 * m_slots.size());
        Put(Hash(callsign), entry);
        ++m_count;
    }

    // Takes out the callsign's entry, if any.
    void Erase(std::string_view callsign)
    {
        int found = SlotOf(callsign, Hash(callsign));
        if (found < 0)
            return;
        // Backward-shift deletion: later slots of the run move up to keep
        // every entry reachable from its home slot, without tombstones.
        const size_t mask = m_slots.size() - 1;
        size_t hole = static_cast<size_t>(found);
        for (size_t next = (hole + 1) & mask; m_slots[next].entry.target != nullptr; next = (next + 1) & mask) {
            size_t home = m_slots[next].hash & mask;
            // The entry at next may fill the hole unless its home lies
            // cyclically after the hole and at or before next.
            bool homeInRun = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (homeInRun)
                continue;
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        m_slots[hole] = Slot{};
        --m_count;
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }

private:
    static constexpr size_t kSmallest = 16;

    struct alignas(32) Slot {
        uint64_t hash = 0;
        Entry entry{};
    };

    static uint64_t Hash(std::string_view callsign) { return std::hash<std::string_view>{}(callsign); }

    int SlotOf(std::string_view callsign, uint64_t hash) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.entry.target == nullptr)
                return -1;
            if (candidate.hash == hash && candidate.entry.target->GetCallsign() == callsign)
                return static_cast<int>(slot);
        }
    }

    void Put(uint64_t hash, const Entry& entry)
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = hash & mask;
        while (m_slots[slot].entry.target != nullptr)
            slot = (slot + 1) & mask;
        m_slots[slot] = Slot{hash, entry};
    }

    void Resize(size_t size)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots = std::vector<Slot>(size);
        for (const Slot& slot : old) {
            if (slot.entry.target != nullptr)
                Put(slot.hash, slot.entry);
        }
    }

    std::vector<Slot> m_slots;  // a power of two in size, at most half full
    size_t m_count = 0;
};
