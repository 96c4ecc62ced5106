/*
 * Keeps one process-wide list of handler-set entries, built on first use, so registering during
 * static initialisation finds it ready.
 */
#include "game/events/DelegateContainer.h"

namespace Quenvale::Events::detail {
namespace {

std::vector<HandlerSetEntry>& Entries() {
    static std::vector<HandlerSetEntry> entries;
    return entries;
}

}  // namespace

void RegisterHandlerSet(HandlerSetEntry entry) { Entries().push_back(entry); }

const std::vector<HandlerSetEntry>& HandlerSets() { return Entries(); }

}  // namespace Quenvale::Events::detail
