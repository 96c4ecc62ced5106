#pragma once
// The object table: every live engine object holds one slot, and what outlives a call names
// it by an ObjectId, {index, generation}. Freeing an object bumps its slot's generation, so
// an id of a destroyed object reads as gone and never aliases whatever reuses the slot.
//
// One table serves the process, not one per engine: objects exist outside any engine
// (assets made before it, data shared read-only between engines), and an id must read the
// same on every thread. Reads take no lock (slots never move; generations are atomic);
// adding and removing take a mutex, once in an object's life.
#include <atomic>
#include <cstdint>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
    std::atomic<std::uint32_t> generation{0};   // odd while occupied
    std::atomic<Object*> object{nullptr};
    std::uint32_t nextFree = 0;                 // guarded by the table's mutex
};
inline constexpr std::uint32_t kObjectSlotsPerChunk = 4096;
inline constexpr std::uint32_t kObjectChunks = 4096;
// A chunk is stored before the first id in it is handed out, and an id reaches another thread
// only through some synchronisation, so reading the directory needs no atomics.
extern ObjectSlot* g_objectChunks[kObjectChunks];

// Only for the index of an id the table handed out: its chunk exists.
inline const ObjectSlot& SlotOf(std::uint32_t index) {
    return g_objectChunks[index / kObjectSlotsPerChunk][index % kObjectSlotsPerChunk];
}
}  // namespace detail

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;   // 0: never set; otherwise odd

    // Whether the id was ever set (to an object that may since have been destroyed).
    bool IsSet() const { return generation != 0; }
    // Relaxed: whoever holds the id got it, and the object with it, through some
    // synchronisation already; this only tells whether the object is gone since.
    bool Alive() const {
        return generation && detail::SlotOf(index).generation.load(std::memory_order_relaxed) == generation;
    }
    // The object while it lives; nullptr once it was destroyed, and for an empty id.
    Object* Get() const {
        if (!generation) return nullptr;
        const detail::ObjectSlot& slot = detail::SlotOf(index);
        return slot.generation.load(std::memory_order_acquire) == generation ? slot.object.load(std::memory_order_relaxed)
                                                                             : nullptr;
    }

    friend bool operator==(ObjectId a, ObjectId b) = default;
};

class ObjectTable {
public:
    ObjectTable() = delete;
    // Object's constructor and destructor call these. Add throws std::length_error when
    // 2^24 objects are alive at once.
    static ObjectId Add(Object& object);
    static void Remove(ObjectId id);
    // Slots handed out so far: the most objects alive at once, never shrinking.
    static std::uint32_t SlotCount();
};

}  // namespace engine
