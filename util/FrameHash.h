#pragma once
// A 64-bit running hash of everything a frame would put on the screen, so
// that a display can tell a frame that would show the same pixels as the
// one on screen and leave it undrawn. Not for storage or security: equal
// input gives equal hashes within one run of the program.

#include <cstdint>
#include <cstring>
#include <string_view>

class FrameHash {
public:
    void Add(uint64_t value) { m_state = Mix(m_state ^ (value + 0x9E3779B97F4A7C15ull)); }
    void Add(int64_t value) { Add(static_cast<uint64_t>(value)); }
    void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    void Add(unsigned value) { Add(static_cast<uint64_t>(value)); }
    void Add(bool value) { Add(static_cast<uint64_t>(value ? 1 : 2)); }
    // By value: 0 and -0 give the same pixels and hash alike.
    void Add(double value)
    {
        if (value == 0.0)
            value = 0.0;
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(std::string_view text)
    {
        Add(static_cast<uint64_t>(text.size()));
        AddBytes(text.data(), text.size());
    }
    // Bytes as they lie, eight at a time.
    void AddBytes(const void* data, size_t size)
    {
        ForEachWord(data, size, [this](uint64_t word, size_t bytes) {
            Add(bytes == 8 ? word : word ^ (static_cast<uint64_t>(bytes) << 56));
        });
    }

    // Calls add(word, bytes) for the bytes eight at a time as they lie, the
    // last word zero-padded, with how many bytes each word holds.
    template <typename AddWord>
    static void ForEachWord(const void* data, size_t size, AddWord&& add)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; bytes += 8, size -= 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes, 8);
            add(word, size_t{8});
        }
        if (size > 0) {
            uint64_t word = 0;
            std::memcpy(&word, bytes, size);
            add(word, size);
        }
    }
    uint64_t Value() const { return Mix(m_state); }

private:
    // The finaliser of splitmix64: every input bit reaches every output bit.
    static uint64_t Mix(uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return x;
    }

    uint64_t m_state = 0x243F6A8885A308D3ull;
};

// Many words for a frame's hash, taken four at a time into four lanes that
// mix independently, so that a long run of words (a list of thousands of
// shapes and texts) is not one serial chain of full mixes; Into adds the
// lanes and the words left over to a FrameHash. Equal words in equal order
// give equal hashes; not for storage or security.
class FrameHashLanes {
public:
    void Add(uint64_t word)
    {
        m_staged[m_count & 3] = word;
        if ((++m_count & 3) == 0)
            Step();
    }
    void Add(uint32_t word) { Add(static_cast<uint64_t>(word)); }
    void Add(int64_t word) { Add(static_cast<uint64_t>(word)); }
    void Add(int word) { Add(static_cast<uint64_t>(static_cast<int64_t>(word))); }
    // By value: 0 and -0 give the same pixels and hash alike.
    void Add(double value)
    {
        value += 0.0;  // -0 + 0 is +0
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    // The size, then the bytes eight at a time, the last word zero-padded.
    void Add(std::string_view text)
    {
        Add(static_cast<uint64_t>(text.size()));
        FrameHash::ForEachWord(text.data(), text.size(), [this](uint64_t word, size_t) { Add(word); });
    }
    void Into(FrameHash& hash) const
    {
        hash.Add(m_count);
        for (uint64_t lane : m_lanes)
            hash.Add(lane);
        for (uint64_t i = 0; i < (m_count & 3); ++i)
            hash.Add(m_staged[i]);
    }

private:
    // Each lane folds the full 128-bit product of its state and word with
    // an odd constant: every bit of the word reaches the whole lane.
    void Step()
    {
        for (int i = 0; i < 4; ++i) {
            const unsigned __int128 product =
                static_cast<unsigned __int128>(m_lanes[i] ^ m_staged[i]) * 0x9FB21C651E98DF25ull;
            m_lanes[i] = static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
        }
    }

    uint64_t m_lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                           0x082EFA98EC4E6C89ull};
    uint64_t m_staged[4] = {};
    uint64_t m_count = 0;
};
