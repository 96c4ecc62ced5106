#include "engine/core/ObjectTable.h"

#include <limits>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace detail {
ObjectSlot* g_objectChunks[kObjectChunks];
}

namespace {

using detail::ObjectSlot;

constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

struct Table {
    std::mutex mutex;
    std::uint32_t used = 0;          // slots ever handed out
    std::uint32_t freeHead = kNoSlot;
};

Table& TheTable() {
    static Table table;   // chunks are never freed: an id may be read until the process ends
    return table;
}

ObjectSlot& SlotAt(std::uint32_t index) {
    return detail::g_objectChunks[index / detail::kObjectSlotsPerChunk][index % detail::kObjectSlotsPerChunk];
}

}  // namespace

ObjectId ObjectTable::Add(Object& object) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::uint32_t index = t.freeHead;
    if (index != kNoSlot) {
        t.freeHead = SlotAt(index).nextFree;
    } else {
        index = t.used;
        const std::uint32_t chunk = index / detail::kObjectSlotsPerChunk;
        if (chunk >= detail::kObjectChunks) throw std::length_error("too many engine objects alive at once");
        if (index % detail::kObjectSlotsPerChunk == 0)
            detail::g_objectChunks[chunk] = new ObjectSlot[detail::kObjectSlotsPerChunk];
        ++t.used;
    }
    ObjectSlot& slot = SlotAt(index);
    const std::uint32_t generation = slot.generation.load(std::memory_order_relaxed) + 1;
    slot.object.store(&object, std::memory_order_relaxed);
    slot.generation.store(generation, std::memory_order_release);
    return ObjectId{index, generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (!id.IsSet()) return;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    ObjectSlot& slot = SlotAt(id.index);
    if (slot.generation.load(std::memory_order_relaxed) != id.generation) return;
    // The next even generation marks the slot free; stale ids never match an odd one again.
    slot.generation.store(id.generation + 1, std::memory_order_release);
    slot.object.store(nullptr, std::memory_order_relaxed);
    // A slot whose generations ran out is retired rather than reused.
    if (id.generation + 2 < id.generation) return;
    slot.nextFree = t.freeHead;
    t.freeHead = id.index;
}

std::uint32_t ObjectTable::SlotCount() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return t.used;
}

}  // namespace engine
