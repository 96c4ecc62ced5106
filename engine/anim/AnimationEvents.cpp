/*
 * Keeps one table, shared by the whole program, from event function names to the calls registered
 * under them. Sending an event looks its name up and tries the receivers found there on the
 * object's components.
 */
#include "engine/anim/AnimationEvents.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct Receiver {
    const void* identity;
    AnimationEventCall call;
};

std::map<std::string, std::vector<Receiver>, std::less<>>& Receivers() {
    static std::map<std::string, std::vector<Receiver>, std::less<>> receivers;
    return receivers;
}

}  // namespace

void RegisterAnimationEventReceiver(std::string name, const void* identity, AnimationEventCall call) {
    auto& list = Receivers()[std::move(name)];
    if (std::none_of(list.begin(), list.end(), [&](const Receiver& r) { return r.identity == identity; }))
        list.push_back(Receiver{identity, call});
}

bool SendAnimationEvent(GameObject& object, const AnimationEvent& event) {
    auto found = Receivers().find(event.functionName);
    if (found == Receivers().end()) return false;
    const std::vector<Receiver> receivers = found->second;   // a receiver may register more
    bool received = false;
    for (auto* component : object.GetComponents<Component>()) {
        for (const auto& r : receivers) {
            // A call returns false for a component of another class. The |= still makes the call
            // once received is true, so one event can reach several components.
            received |= r.call(*component, event);
        }
    }
    return received;
}

}  // namespace engine

